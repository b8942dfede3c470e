/*
 * Holds the one session link and the device's identity, and routes reply lines to registered
 * handlers. Begin takes the link's ownership from the discovery table and drops the other
 * candidates. End hands the link to deferred deletion but keeps a guarded pointer to it, so
 * Shutdown or the destructor can delete it sooner. Lines starting with "#" go by prefix to reply
 * routes; other lines go to the answer routes of the awaited command. Routes whose receiver is
 * gone are skipped but stay in their lists.
 */
#include "session/DeviceSession.h"

#include "link/PortDiscovery.h"
#include "session/CPort.h"

#include <iterator>
#include <utility>

namespace {

// Walked round robin by NextStatusCommand, starting at the first entry.
constexpr const char16_t* StatusCycle[] = {u" gsm?", u" #S0?", u" #S6?"};

} // namespace

DeviceSession::DeviceSession(PortDiscovery& discovery, QObject* parent)
    : QObject(parent), discovery(discovery) {}

DeviceSession::~DeviceSession() {
    // The links must not outlive the parts they report to.
    delete activePort;
    DestroyEndedLinks();
}

void DeviceSession::DestroyEndedLinks() {
    // Emptied before deleting. A link whose deferred deletion already ran shows as null here, and
    // deleting null does nothing.
    for (const QPointer<CPort>& ended : std::exchange(endedLinks, {}))
        delete ended.data();
}

void DeviceSession::Begin(CPort& port) {
    if (activePort)
        return;
    // An empty result means the link is not in the discovery table, and no session starts.
    std::unique_ptr<ComPort> owned = discovery.Take(&port);
    if (!owned)
        return;
    // Runs after Take, so the link just taken is no longer among the candidates it destroys.
    discovery.DestroyAll();
    activePort = &port;
    owned.release(); // owned through activePort from now on
    port.SetBaudHunting(false);
    emit Started(port.PortName());
}

void DeviceSession::End() {
    if (!activePort)
        return;
    // Emitted while activePort still points at the link, so listeners can still use it.
    emit Ending();
    // Cleared before the link is marked and released, so ActivePort is already null for everything
    // after this step.
    CPort* ended = std::exchange(activePort, nullptr);
    ended->MarkSessionEnded();
    ended->deleteLater();
    // Links whose deferred deletion already ran are pruned, so the list keeps only those still
    // pending.
    std::erase_if(endedLinks, [](const QPointer<CPort>& link) { return link.isNull(); });
    endedLinks.emplace_back(ended);
    // The identity is cleared, with its change signals, before Ended goes out.
    ClearDeviceState();
    emit Ended();
}

void DeviceSession::Shutdown() {
    discovery.DestroyAll();
    // Candidates go first, then the session ends, and then its link is deleted at once instead of
    // waiting for the event loop.
    End();
    DestroyEndedLinks();
    emit ShuttingDown();
}

void DeviceSession::ClearDeviceState() {
    versionLine = TString();
    configVersion = TString();
    hardwareVersion = -1;
    serialNumber = TString();
    emit VersionChanged(versionLine);
    emit SerialNumberChanged(serialNumber);
}

void DeviceSession::OnReply(const TString& prefix, const QObject* receiver, LineHandler handler) {
    replyRoutes.push_back({prefix, receiver, std::move(handler)});
}

void DeviceSession::OnAnswer(const std::string& command, const QObject* receiver,
                             LineHandler handler) {
    answerRoutes.push_back({command, receiver, std::move(handler)});
}

void DeviceSession::DispatchReply(const TString& line, const std::string& awaitedCommand) const {
    if (line.StartsWith(TString(u"#"))) {
        // A copy: a handler may add routes.
        for (const ReplyRoute& route : std::vector(replyRoutes))
            if (route.receiver && line.StartsWith(route.prefix))
                route.handler(line);
        return;
    }
    // Answers match the awaited command exactly; a line arriving while a different command is
    // awaited reaches no answer route.
    for (const AnswerRoute& route : std::vector(answerRoutes))
        if (route.receiver && route.command == awaitedCommand)
            route.handler(line);
}

void DeviceSession::SetVersion(const TString& line, const TString& config, int32_t hardware) {
    versionLine = line;
    configVersion = config;
    hardwareVersion = hardware;
    emit VersionChanged(versionLine);
    emit Identified(configVersion, hardwareVersion);
}

void DeviceSession::ForgetVersion() {
    versionLine = TString();
    emit VersionChanged(versionLine);
}

void DeviceSession::SetSerialNumber(const TString& serial) {
    serialNumber = serial;
    emit SerialNumberChanged(serialNumber);
}

void DeviceSession::RunBatch(const TString& statusText, const std::vector<TString>& commands,
                             int progressMaximum) {
    // Kept so each step can tell whether a handler ended the session while a command was being
    // queued.
    CPort* port = activePort;
    if (!port)
        return;
    // Before anything is queued: a batch without commands ends at once, and its result must not
    // count commands of earlier work (unanswered status polls).
    port->ResetErrorCount();
    // Shown first, so that the first command, which goes out at once, advances the bar too.
    emit BatchStarted(statusText, progressMaximum);
    for (const TString& command : commands) {
        if (activePort != port)
            return; // a handler ended the session meanwhile
        port->Enqueue(command, true, false);
    }
    // The end marker is queued only while the same link is still the session.
    if (activePort == port)
        port->Enqueue(TString(ComPort::EndMarker), false, false);
}

const char16_t* DeviceSession::NextStatusCommand() {
    const char16_t* command = StatusCycle[statusPollPosition];
    // For example, position 2 returns " #S6?" and wraps to (2 + 1) % 3 = 0.
    statusPollPosition = (statusPollPosition + 1) % static_cast<int>(std::size(StatusCycle));
    return command;
}
