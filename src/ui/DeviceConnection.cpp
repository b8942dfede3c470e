/*
 * Builds the device side of the main window and wires it to the window's controls. The initializer
 * list runs in the header's member order, and each member takes only those declared before it,
 * with one exception: discovery gets a port factory bound to session, which is declared after it,
 * so discovery must not call the factory during its own construction. The constructor body then
 * connects the views, terminal, pages and configuration buttons. The destructor first clears the
 * callbacks held by the window and the terminal, then ends the session and has discovery destroy
 * its ports before the members go out of scope.
 */
#include "ui/DeviceConnection.h"

#include "link/WritePacer.h"
#include "session/CPort.h"
#include "ui/BatchView.h"
#include "ui/ConfigurationButtons.h"
#include "ui/ConnectionStateView.h"
#include "ui/ConnectionView.h"
#include "ui/GuardGroup.h"
#include "ui/HeaderPanel.h"
#include "ui/KeysGroup.h"
#include "ui/PagesSession.h"
#include "ui/SettingsGroup.h"
#include "ui/SettingsPagesSession.h"
#include "ui/StatusPanelView.h"
#include "ui/TForm1.h"
#include "ui/TerminalGroup.h"
#include "ui/TerminalSession.h"
#include "ui/UnwrittenChanges.h"
#include "ui/UpdateGroup.h"
#include "ui/UploadView.h"

#include <QPushButton>
#include <QToolButton>

namespace {

// Each port that discovery opens becomes a CPort bound to the session and the pacer, and both are
// captured by reference.
PortFactory SessionPorts(DeviceSession& session, WritePacer& pacer) {
    return [&session, &pacer](std::unique_ptr<SerialLine> line, const TString& portName,
                              const TString& friendlyName) -> std::unique_ptr<ComPort> {
        return std::make_unique<CPort>(std::move(line), portName, friendlyName, session, pacer);
    };
}

// The four command buttons of the main page. DeviceCommands and SendingControls both use this, so
// they name the same widgets.
DeviceCommandButtons CommandButtons(const TForm1& window) {
    const MainPage& main = window.Main();
    return DeviceCommandButtons{main.Guard().GuardButton(), main.Keys().ClearButton(),
                                main.Keys().AddButton(), main.Settings().LoginResetButton()};
}

// Every control that sends something to the device; an upload disables them while it runs.
std::vector<QWidget*> SendingControls(const TForm1& window, const RadioTab& radioTab) {
    const MainPage& main = window.Main();
    std::vector<QWidget*> controls{window.Header().Button(HeaderButton::ReadDevice),
                                   window.Header().Button(HeaderButton::WriteDevice),
                                   main.Terminal().SendButton(), radioTab.AddingButton(),
                                   radioTab.DeleteButton()};
    const DeviceCommandButtons commandButtons = CommandButtons(window);
    controls.insert(controls.end(), {commandButtons.guard, commandButtons.clearKeys,
                                     commandButtons.addKey, commandButtons.resetLogin});
    for (UploadKind kind : {UploadKind::Firmware, UploadKind::Profile, UploadKind::Sounds})
        controls.push_back(main.Update().Row(kind).uploadButton);
    return controls;
}

// While a series runs, identification asks nothing: the series writes the device.
StatusHooks QuietDuringSeries(StatusHooks hooks, const SeriesCommands& series) {
    // Only offerWanted is replaced; the other hooks pass through unchanged. series is captured by
    // reference, which holds here because series is declared before statusPanel in the same
    // object.
    hooks.offerWanted = [&series] { return !series.Running(); };
    return hooks;
}

} // namespace

DeviceConnection::DeviceConnection(TForm1& window, PortEnumerator& enumerator, PortOpener opener,
                                   WritePacer& pacer)
    : window(window), questions(window.GetDialogs()), messages(window.GetDialogs()),
      discovery(enumerator, std::move(opener), SessionPorts(session, pacer)), session(discovery),
      portTimer(session, discovery, pacer.TimeSource()),
      settingsPages(window.Pages(), &window, window.GeneralLog(), messages,
                    SettingsPagesHooksFor(session)),
      configuration(session, settingsPages, messages, window.GeneralLog()),
      pagesState(settingsPages.Parameters(), session, window.Header()),
      writeReport(configuration, settingsPages.Parameters(), session, window.Header(),
                  pagesState.Left()),
      settingsFiles(window, session, settingsPages, messages),
      compare(window, session, settingsPages, configuration, settingsFiles.File()),
      series(window, {session, settingsPages, configuration}),
      radioTab(window, session, settingsPages, portTimer, messages),
      statusPanel(session, StatusPanelWidgets(window, portTimer), questions,
                  QuietDuringSeries(
                      StatusPanelHooks(window, settingsPages, configuration, radioTab), series)),
      commands(CommandButtons(window), session, questions), uploads(session, window),
      uploadOutcome(session, uploads, window.Main().Update().StatusLabel()),
      uploadLock(session, SendingControls(window, radioTab)) {
    // These run only once every member exists, because they connect signals between members and
    // the window.
    ShowConnection(session, window);
    ShowConnectionState(session, discovery, portTimer, window);
    ShowBatchProgress(session, window);
    ShowUploadProgress(session, window, pacer.TimeSource());
    ConnectTerminal(session, window.Main().Terminal());
    FollowPages(session, window);
    ConnectSettingsPages(settingsPages, window);
    ConnectConfigurationButtons(configuration, settingsPages, window.Header());
    GuardWindowClose(settingsPages, window);
}

DeviceConnection::~DeviceConnection() {
    window.SetCloseHook({});
    window.SetPagesCloseCheck({});
    window.SetDeviceTypeChangeHandler({});
    window.SetWheelHandler({});
    window.Main().Terminal().SetSendCommand({});
    // The session ends first, so its Ending handlers can still read the active port that
    // discovery's factory created; DestroyAll comes after.
    session.End();
    discovery.DestroyAll();
}
