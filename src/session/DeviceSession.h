#pragma once
// The program-wide state of the connected device: the session's link `activePort` (null while no
// device is connected), what the device told about itself, the start and end of a session and the
// position of the status poll. It publishes what happens on the line; each part of the program
// (status panel, terminal, settings, upload, radio devices) connects to what it needs.
#include "support/TString.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CPort;
class PortDiscovery;

class DeviceSession : public QObject {
    Q_OBJECT

public:
    using LineHandler = std::function<void(const TString& line)>;

    explicit DeviceSession(PortDiscovery& discovery, QObject* parent = nullptr);
    ~DeviceSession() override;
    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;

    CPort* ActivePort() const { return activePort; }

    // A link found its device: it becomes the session unless one exists already or the link is
    // not a port of the discovery table.
    void Begin(CPort& port);
    // Ends the session, if any: the link is handed to deferred deletion and nothing may touch it
    // afterwards.
    void End();
    // Destroys ended links that still wait for their deferred deletion; only from outside every
    // handler of theirs (the window's close handler, the destructor).
    void DestroyEndedLinks();
    // The program closes: candidate ports go, the session ends as a device loss does, and the
    // port timer stops for good.
    void Shutdown();

    // Reply lines that begin with the prefix ("#S", "#P", "#R") go to the handler, as long as
    // the receiver exists.
    void OnReply(const TString& prefix, const QObject* receiver, LineHandler handler);
    // A line without "#" that arrives while the command is awaited is the device's answer to it.
    void OnAnswer(const std::string& command, const QObject* receiver, LineHandler handler);
    // Hands a reply line (not a version line) to the handlers that claim it.
    void DispatchReply(const TString& line, const std::string& awaitedCommand) const;

    // The device's version line; empty until one was parsed, and again after an upload.
    const TString& VersionLine() const { return versionLine; }
    const TString& ConfigVersion() const { return configVersion; }
    // −1 until a version line reported one.
    int32_t HardwareVersion() const { return hardwareVersion; }
    const TString& SerialNumber() const { return serialNumber; }
    // A version line was parsed: raises VersionChanged, then Identified.
    void SetVersion(const TString& line, const TString& config, int32_t hardware);
    // The next status poll identifies the device again.
    void ForgetVersion();
    void SetSerialNumber(const TString& serial);

    // A batch: every command queued with await reply and no echo, then the end marker; the
    // batch shows the status text and a progress bar of progressMaximum steps, and ends with
    // BatchFinished. Callers leave out commands too long to frame. Nothing is queued without a
    // session.
    void RunBatch(const TString& statusText, const std::vector<TString>& commands,
                  int progressMaximum);

    // The status poll asks only while the main page is the active page.
    bool StatusPollEnabled() const { return statusPollEnabled; }
    void SetStatusPollEnabled(bool enabled) { statusPollEnabled = enabled; }
    // The status poll's next command of " gsm?", " #S0?", " #S6?"; the cycle runs across
    // sessions for the whole program run.
    const char16_t* NextStatusCommand();

signals:
    void Started(const TString& portName);
    // The session is about to end; the link still exists (the last settings are saved now).
    void Ending();
    void Ended();
    void ShuttingDown();

    // Every reply line that is not a version line, before it is dispatched.
    void ReplyArriving();
    // A line the terminal shows.
    void LineShown(const TString& line);
    void VersionChanged(const TString& versionLine);
    void SerialNumberChanged(const TString& serial);
    void Identified(const TString& configVersion, int32_t hardwareVersion);

    void BatchStarted(const TString& statusText, int progressMaximum);
    void CommandSent();
    // An awaited command was sent three times without a reply (Windows-1251 text as sent).
    void CommandUnanswered(const TString& command);
    void BatchFinished(int32_t errorCount);

    // The port timer waits this long before its next run (the window stays responsive).
    void PortTimerHoldRequested(int milliseconds);

    // An upload took the line over: nothing but its own bytes go out until UploadEnded.
    void UploadStarted();
    // The boot loader is ready and the file's data begins to go out.
    void UploadTransferStarted();
    void UploadMessage(const TString& text);
    void UploadRangeChanged(int maximum);
    void UploadProgressChanged(int position);
    void UploadEnded(const TString& message);

private:
    struct ReplyRoute {
        TString prefix;
        QPointer<const QObject> receiver;
        LineHandler handler;
    };
    struct AnswerRoute {
        std::string command;
        QPointer<const QObject> receiver;
        LineHandler handler;
    };

    void ClearDeviceState();

    PortDiscovery& discovery;
    CPort* activePort = nullptr;
    std::vector<QPointer<CPort>> endedLinks;
    std::vector<ReplyRoute> replyRoutes;
    std::vector<AnswerRoute> answerRoutes;
    TString versionLine;
    TString configVersion;
    int32_t hardwareVersion = -1;
    TString serialNumber;
    bool statusPollEnabled = true;
    int statusPollPosition = 0;
};
