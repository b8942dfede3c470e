#pragma once
// The session against the simulated device: a discovery table with one in-memory port, the
// device model at its far end, a manual clock and a view that records what the session shows.
// Time moves in 10 ms steps; the port timer fires at the interval the session set.
#include "common/TempFolder.h"
#include "link/Clock.h"
#include "link/LinkFrame.h"
#include "link/MemorySerialLine.h"
#include "link/PortDiscovery.h"
#include "link/WritePacer.h"
#include "session/CPort.h"
#include "session/DeviceSession.h"
#include "session/SessionView.h"
#include "sim/model/DeviceModel.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

#include <cstring>

#include <memory>
#include <set>
#include <string>
#include <vector>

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
    void ShowReceivedLine(const QString& line) override { receivedLines.append(line); }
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

class OnePortEnumerator : public PortEnumerator {
public:
    std::vector<PortCandidate> List() override {
        return {{TString(u"mem0"), TString(u"Memory port (MEM0)")}};
    }
};

class SessionHarness {
public:
    explicit SessionHarness(DeviceOptions options = {})
        : model(std::move(options)), pacer(clock),
          discovery(
              enumerator,
              [this](const TString&, uint32_t&) {
                  MemoryLinePair pair = MakeMemoryLine(&clock);
                  end = pair.end;
                  ++linesOpened;
                  return std::move(pair.line);
              },
              [this](std::unique_ptr<SerialLine> line, const TString& name,
                     const TString& friendly) -> std::unique_ptr<ComPort> {
                  return std::make_unique<CPort>(std::move(line), name, friendly, session, pacer);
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
        DeleteEndedLinks();
    }

    // Lets model time pass, moving bytes both ways and firing the port timer on schedule.
    void Run(uint32_t ms) {
        for (uint32_t step = 0; step < ms; step += StepMs) {
            clock.Advance(StepMs);
            model.Advance(StepMs);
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

    // One frame from the device, as if the model had sent it.
    void DeliverLine(const TString& line, bool final = true) {
        std::vector<uint8_t> payload{0x20};
        const std::string narrow = line.ToNarrow();
        payload.insert(payload.end(), narrow.begin(), narrow.end());
        payload.push_back(0);
        end->Deliver(LinkFrame::Build(payload.data(), payload.size(), final ? 1 : 0, 0));
        Exchange();
    }

    // Commands the device received, keep-alives left out.
    std::vector<std::u16string> Commands() const {
        std::vector<std::u16string> commands;
        for (const TString& command : model.ReceivedCommands()) {
            if (!command.IsEmpty())
                commands.push_back(command.Str());
        }
        return commands;
    }

    void DeleteEndedLinks() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    TempFolder folder; // log.txt goes there
    ManualClock clock;
    DeviceModel model;
    WritePacer pacer;
    RecordingView view;
    OnePortEnumerator enumerator;
    PortDiscovery discovery;
    DeviceSession session;
    std::shared_ptr<MemoryLineEnd> end;
    int linesOpened = 0;
    bool silent = false;                 // the device hears nothing
    std::set<std::u16string> unanswered; // commands the device hears but does not answer

private:
    static constexpr uint32_t StepMs = 10;
    uint32_t sinceTimer = 0;

    void PortTimer() {
        if (CPort* port = session.ActivePort()) {
            port->Tick();
            return;
        }
        discovery.Pass();
        discovery.Probe();
    }

    void Exchange() {
        for (int round = 0; round < 100; ++round) {
            pacer.ReleaseDue();
            bool moved = DeliverOutput();
            if (end) {
                for (const MemoryLineEnd::Written& written : end->TakeWritten()) {
                    moved = true;
                    if (silent)
                        continue;
                    model.Receive(written.bytes.data(), written.bytes.size(), written.baud);
                    if (IsUnanswered(written.bytes))
                        model.TakeOutput();
                    else
                        DeliverOutput();
                }
            }
            QCoreApplication::processEvents();
            if (!moved)
                return;
        }
    }

    bool DeliverOutput() {
        const std::vector<uint8_t> output = model.TakeOutput();
        if (output.empty() || silent || !end)
            return false;
        end->Deliver(output);
        return true;
    }

    bool IsUnanswered(const std::vector<uint8_t>& frame) const {
        if (frame.size() < LinkFrame::Overhead + 1)
            return false;
        const char* text = reinterpret_cast<const char*>(frame.data() + LinkFrame::HeaderSize);
        const std::string narrow(text, strnlen(text, frame.size() - LinkFrame::Overhead));
        return unanswered.count(TString(narrow.c_str()).Str()) > 0;
    }
};
