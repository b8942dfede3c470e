#include "session/DeviceSession.h"

#include "link/PortDiscovery.h"
#include "qtsupport/QtText.h"
#include "session/CPort.h"
#include "session/SessionView.h"

#include <iterator>
#include <utility>

namespace {

constexpr int SessionTimerMs = 100;
constexpr int IdleTimerMs = 1000;
constexpr const char16_t* StatusCycle[] = {u" gsm?", u" #S0?", u" #S6?"};

void Run(const std::function<void()>& handler) {
    if (handler)
        handler();
}

} // namespace

DeviceSession::DeviceSession(SessionView& view, PortDiscovery& discovery)
    : view(view), discovery(discovery) {}

DeviceSession::~DeviceSession() {
    // The links must not outlive the view they report to.
    delete activePort;
    DestroyEndedLinks();
}

void DeviceSession::DestroyEndedLinks() {
    for (const QPointer<CPort>& ended : std::exchange(endedLinks, {}))
        delete ended.data();
}

void DeviceSession::Begin(CPort& port) {
    if (activePort)
        return;
    std::unique_ptr<ComPort> owned = discovery.Take(&port);
    if (!owned)
        return;
    discovery.DestroyAll();
    activePort = &port;
    owned.release(); // owned through activePort from now on
    view.SetPortLabel(ToQString(port.PortName()));
    view.ShowConnected(true);
    view.SetPortTimerInterval(SessionTimerMs);
    view.SetDeviceTypeListEnabled(false);
    port.SetBaudHunting(false);
    view.ShowWaitWindow();
}

void DeviceSession::End() {
    if (!activePort)
        return;
    view.CloseWaitWindow();
    Run(handlers.saveLastSettings);
    CPort* ended = std::exchange(activePort, nullptr);
    ended->MarkSessionEnded();
    ended->deleteLater();
    std::erase_if(endedLinks, [](const QPointer<CPort>& link) { return link.isNull(); });
    endedLinks.emplace_back(ended);
    view.SetPortLabel(QString());
    view.SetVersionText(QString());
    view.SetStatusText(QString());
    view.SetSerialText(QString());
    view.ShowConnected(false);
    view.HideBatchProgress();
    view.SetPortTimerInterval(IdleTimerMs);
    view.SetSendEnabled(true);
    view.HideRadioTab();
    Run(handlers.clearRadioDevices);
    view.SetDeviceTypeListEnabled(true);
    Run(handlers.sessionEnded);
}

const char16_t* DeviceSession::NextStatusCommand() {
    const char16_t* command = StatusCycle[statusPollPosition];
    statusPollPosition = (statusPollPosition + 1) % static_cast<int>(std::size(StatusCycle));
    return command;
}
