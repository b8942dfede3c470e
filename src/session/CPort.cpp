#include "session/CPort.h"

#include "qtsupport/QtText.h"
#include "session/DeviceSession.h"
#include "session/SessionView.h"

namespace {

constexpr int FirmwareRestartHoldMs = 10000;

void Hand(const SessionHandlers::LineHandler& handler, const TString& line) {
    if (handler)
        handler(line);
}

} // namespace

CPort::CPort(std::unique_ptr<SerialLine> line, const TString& portName, const TString& friendlyName,
             DeviceSession& session, WritePacer& pacer)
    : ComPort(std::move(line), portName, friendlyName, pacer), session(session) {}

void CPort::ShowMessage(const TString& text) {
    session.View().SetUploadStatus(ToQString(text));
}

void CPort::HandleReplyLine(const TString& line) {
    session.View().CloseWaitWindow();
    DispatchReply(line);
}

void CPort::DispatchReply(const TString& line) {
    const SessionHandlers& handlers = session.handlers;
    if (line.StartsWith(TString(u"#P")))
        Hand(handlers.parameterReply, line);
    else if (line.StartsWith(TString(u"#S")))
        Hand(handlers.statusReply, line);
    else if (line.StartsWith(TString(u"#R")))
        Hand(handlers.radioReply, line);
    else if (!line.StartsWith(TString(u"#")) && AwaitedCommand() == " gsm?")
        Hand(handlers.gsmReply, line);
}

void CPort::ShowReceivedLine(const TString& line) {
    session.View().ShowReceivedLine(line);
}

void CPort::FirmwareDone() {
    SessionView& view = session.View();
    session.End(); // this object is gone for good once control returns to the event loop
    view.HoldPortTimer(FirmwareRestartHoldMs);
}

void CPort::SetUploadProgress(int position) {
    session.View().SetUploadProgress(position);
}

void CPort::SetUploadRange(int maximum) {
    session.View().SetUploadRange(maximum);
}

void CPort::UploadFinished(const TString& message) {
    SessionView& view = session.View();
    view.SetUploadStatus(ToQString(message));
    view.SetUploadProgress(0);
    view.SetUploadCancelEnabled(false);
    view.SetSendEnabled(true);
    // The next status poll identifies the device again.
    view.SetVersionText(QString());
}

void CPort::DeviceFound(const TString&) {
    session.Begin(*this);
}

void CPort::DeviceLost() {
    if (session.ActivePort() == this)
        session.End();
}

void CPort::Pause(uint32_t milliseconds) {
    session.View().HoldPortTimer(static_cast<int>(milliseconds));
}

void CPort::NoReply() {
    ++errorCount;
    log.Write("NoReply " + AwaitedCommand());
}

void CPort::CommandSent() {
    SessionView& view = session.View();
    if (view.BatchProgressVisible())
        view.AdvanceBatchProgress();
}

void CPort::PollStatus() {
    const SessionView& view = session.View();
    if (!view.MainPageActive())
        return;
    bool identifying = false;
    if (view.VersionText().isEmpty()) {
        Enqueue(TString(u" ver"), true, false);
        identifying = true;
    }
    if (view.SerialText().isEmpty()) {
        Enqueue(TString(u" #S54?"), true, false);
        identifying = true;
    }
    if (identifying)
        Enqueue(TString(u" #S63=1"), false, false);
    else
        Enqueue(TString(session.NextStatusCommand()), true, false);
}

void CPort::BatchDone() {
    SessionView& view = session.View();
    view.SetStatusText(errorCount == 0 ? QStringLiteral("Готово")
                                       : QStringLiteral("Готово c %1 ошибками").arg(errorCount));
    view.HideBatchProgress();
    view.SetSendEnabled(true);
    if (session.handlers.batchDone)
        session.handlers.batchDone();
}

void CPort::VersionLine(const TString& line) {
    session.View().SetVersionText(ToQString(line));
    if (session.handlers.identifyDevice)
        session.handlers.identifyDevice(ConfigVersion(), TString(HardwareVersion()));
}
