/*
 * Passes the link's notifications on to the device session, mostly as session signals. Reply lines
 * split here: version lines update the session's identity, and all other lines are announced and
 * then dispatched with the command being awaited. DeviceFound starts the session with this link,
 * while DeviceLost and FirmwareDone end it. The status poll picks what to ask next, and errorCount
 * tallies unanswered commands until BatchDone reports them.
 */
#include "session/CPort.h"

#include "session/DeviceSession.h"
#include "session/VersionLine.h"

namespace {

// How long the port timer stays held once the firmware is done.
constexpr int FirmwareRestartHoldMs = 10000;

} // namespace

CPort::CPort(std::unique_ptr<SerialLine> line, const TString& portName, const TString& friendlyName,
             DeviceSession& session, WritePacer& pacer)
    : ComPort(std::move(line), portName, friendlyName, pacer), session(session) {}

void CPort::ShowMessage(const TString& text) {
    emit session.UploadMessage(text);
}

void CPort::HandleReplyLine(const TString& line) {
    // Version lines never raise ReplyArriving and never reach the reply handlers.
    if (IsVersionLine(line)) {
        VersionLine(line);
        return;
    }
    emit session.ReplyArriving();
    session.DispatchReply(line, AwaitedCommand());
}

void CPort::VersionLine(const TString& line) {
    const std::optional<VersionNumbers> numbers = ParseVersionLine(line);
    if (!numbers)
        return;
    // A version line without a hardware number keeps the hardware version already known, which is
    // −1 if none was reported.
    session.SetVersion(line, numbers->configVersion,
                       numbers->hardwareVersion.value_or(session.HardwareVersion()));
}

void CPort::ShowReceivedLine(const TString& line) {
    emit session.LineShown(line);
}

void CPort::FirmwareDone() {
    // Taken into a local before End, so nothing after End goes through a member of this link.
    DeviceSession& owner = session;
    owner.End(); // this object is gone for good once control returns to the event loop
    emit owner.PortTimerHoldRequested(FirmwareRestartHoldMs);
}

void CPort::SetUploadProgress(int position) {
    emit session.UploadProgressChanged(position);
}

void CPort::SetUploadRange(int maximum) {
    emit session.UploadRangeChanged(maximum);
}

void CPort::UploadFinished(const TString& message) {
    emit session.UploadEnded(message);
    // Clearing the version makes the next status poll send " ver" again.
    session.ForgetVersion();
}

void CPort::UploadStarted() {
    emit session.UploadStarted();
}

void CPort::UploadTransferStarted() {
    emit session.UploadTransferStarted();
}

void CPort::DeviceFound(const TString&) {
    session.Begin(*this);
}

void CPort::DeviceLost() {
    // Only the session's own link ends it. A candidate port losing its device leaves a running
    // session alone.
    if (session.ActivePort() == this)
        session.End();
}

void CPort::Pause(uint32_t milliseconds) {
    emit session.PortTimerHoldRequested(static_cast<int>(milliseconds));
}

void CPort::NoReply() {
    ++errorCount;
    Log().Write("NoReply " + AwaitedCommand());
    emit session.CommandUnanswered(TString(AwaitedCommand().c_str()));
}

void CPort::CommandSent() {
    emit session.CommandSent();
}

void CPort::PollStatus() {
    if (!session.StatusPollEnabled())
        return;
    bool identifying = false;
    // While the version or serial number is unknown, the poll asks for it and then sends " #S63=1"
    // without awaiting a reply. For example, with a known version but an empty serial it queues "
    // #S54?" and then " #S63=1". Only once both are known does the status cycle advance.
    if (session.VersionLine().IsEmpty()) {
        // Asked again at the next poll anyway: no retries, no error.
        Enqueue(TString(u" ver"), true, false, Retries::None);
        identifying = true;
    }
    if (session.SerialNumber().IsEmpty()) {
        Enqueue(TString(u" #S54?"), true, false);
        identifying = true;
    }
    if (identifying)
        Enqueue(TString(u" #S63=1"), false, false);
    else
        Enqueue(TString(session.NextStatusCommand()), true, false);
}

void CPort::BatchDone() {
    emit session.BatchFinished(errorCount);
}
