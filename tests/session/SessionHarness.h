#pragma once
// The session against the simulated device: a discovery table with one in-memory port to the
// device model, a manual clock and a view that records what the session shows.
#include "common/TempFolder.h"
#include "session/CPort.h"
#include "session/DeviceSession.h"
#include "session/ModelLine.h"
#include "session/SessionView.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

class RecordingView : public SessionView {
public:
    void ShowWaitWindow() override {
        waitWindowShown = true;
        ++waitWindowsShown;
    }
    void CloseWaitWindow() override { waitWindowShown = false; }
    void ShowConnected(bool isConnected) override { connected = isConnected; }
    void SetPortLabel(const QString& text) override { portLabel = text; }
    QString VersionText() const override { return versionLabel.text(); }
    void SetVersionText(const QString& text) override { versionLabel.setText(text); }
    QString SerialText() const override { return serialField.text(); }
    void SetSerialText(const QString& text) override { serialField.setText(text); }
    void SetDeviceTypeListEnabled(bool enabled) override { deviceTypeListEnabled = enabled; }
    bool MainPageActive() const override { return mainPageActive; }
    void SetStatusText(const QString& text) override { statusText = text; }
    bool BatchProgressVisible() const override { return batchProgressVisible; }
    void AdvanceBatchProgress() override { ++batchProgress; }
    void HideBatchProgress() override { batchProgressVisible = false; }
    void SetUploadStatus(const QString& text) override { uploadStatus = text; }
    void SetUploadProgress(int position) override { uploadProgress = position; }
    void SetUploadRange(int maximum) override { uploadMaximum = maximum; }
    void SetUploadCancelEnabled(bool enabled) override { uploadCancelEnabled = enabled; }
    void SetSendEnabled(bool enabled) override { sendEnabled = enabled; }
    void ShowReceivedLine(const TString& line) override {
        receivedLines.append(QString::fromStdU16String(line.Str()));
    }
    void SetPortTimerInterval(int milliseconds) override { portTimerMs = milliseconds; }
    void HoldPortTimer(int milliseconds) override { portTimerHeldMs = milliseconds; }
    void HideRadioTab() override { radioTabVisible = false; }

    QLabel versionLabel;
    QLineEdit serialField;
    bool waitWindowShown = false;
    int waitWindowsShown = 0;
    bool connected = false;
    QString portLabel;
    bool deviceTypeListEnabled = true;
    bool mainPageActive = true;
    QString statusText;
    bool batchProgressVisible = false;
    int batchProgress = 0;
    QString uploadStatus;
    int uploadProgress = -1;
    int uploadMaximum = -1;
    bool uploadCancelEnabled = true;
    bool sendEnabled = true;
    QStringList receivedLines;
    int portTimerMs = 1000;
    int portTimerHeldMs = 0;
    bool radioTabVisible = true;
};

class SessionHarness : public ModelLine {
public:
    explicit SessionHarness(DeviceOptions options = {})
        : ModelLine(std::move(options)),
          discovery(enumerator, Opener(),
                    [this](std::unique_ptr<SerialLine> line, const TString& name,
                           const TString& friendly) -> std::unique_ptr<ComPort> {
                        return std::make_unique<CPort>(std::move(line), name, friendly, session,
                                                       pacer);
                    }),
          session(view, discovery) {
        // The status panel's part that the session relies on: the serial number, register 54.
        session.handlers.statusReply = [this](const TString& line) {
            if (line.StartsWith(TString(u"#S54:")))
                view.SetSerialText(QString::fromStdU16String(line.Str().substr(5)));
        };
    }

    ~SessionHarness() {
        session.End();
        discovery.DestroyAll();
    }

    // Lets time pass in 10 ms steps, firing the port timer at the interval the session set.
    void Run(uint32_t ms) {
        for (uint32_t step = 0; step < ms; step += StepMs) {
            Advance(StepMs);
            sinceTimer += StepMs;
            if (sinceTimer >= static_cast<uint32_t>(view.portTimerMs)) {
                sinceTimer = 0;
                PortTimer();
            }
            Exchange();
        }
    }

    // Runs until the session exists (discovery finds the model), at most the given time.
    bool RunUntilConnected(uint32_t most = 5000) {
        for (uint32_t waited = 0; waited < most && !session.ActivePort(); waited += StepMs)
            Run(StepMs);
        return session.ActivePort() != nullptr;
    }

    void DeleteEndedLinks() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    TempFolder folder; // log.txt goes there
    RecordingView view;
    PortDiscovery discovery;
    DeviceSession session;

private:
    static constexpr uint32_t StepMs = 10;

    void PortTimer() {
        if (CPort* port = session.ActivePort()) {
            port->Tick();
            return;
        }
        discovery.Pass();
        discovery.Probe();
    }

    uint32_t sinceTimer = 0;
};
