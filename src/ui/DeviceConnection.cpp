#include "ui/DeviceConnection.h"

#include "link/WritePacer.h"
#include "session/CPort.h"
#include "ui/ConnectionGroup.h"
#include "ui/GsmGroup.h"
#include "ui/GuardGroup.h"
#include "ui/KeysGroup.h"
#include "ui/PowerGroup.h"
#include "ui/SettingsGroup.h"
#include "ui/TForm1.h"
#include "ui/TerminalGroup.h"

#include <QComboBox>
#include <QTabWidget>
#include <QTreeWidget>

DeviceConnection::DeviceConnection(TForm1& window, PortEnumerator& enumerator, PortOpener opener,
                                   WritePacer& pacer)
    : window(window), pacer(pacer), questions(window.GetDialogs()), messages(window.GetDialogs()),
      discovery(enumerator, std::move(opener),
                [this](std::unique_ptr<SerialLine> line, const TString& portName,
                       const TString& friendlyName) {
                    return MakePort(std::move(line), portName, friendlyName);
                }),
      view(window, portTimer), session(view, discovery),
      portTimer(session, discovery, pacer.TimeSource()),
      statusPanel(StatusPanelWidgets(), questions, StatusPanelHooks()),
      commands(DeviceCommandButtons{window.Main().Guard().GuardButton(),
                                    window.Main().Keys().ClearButton(),
                                    window.Main().Keys().AddButton(),
                                    window.Main().Settings().LoginResetButton()},
               session, questions),
      settingsPages(window.Pages(), &window, window.GeneralLog(), messages, SettingsHooks()) {
    WireSession();
    WireWindow();
}

DeviceConnection::~DeviceConnection() {
    window.SetCloseHook({});
    window.SetDeviceTypeChangeHandler({});
    window.SetWheelHandler({});
    window.Main().Terminal().SetSendCommand({});
    session.handlers = {};
    session.End();
    discovery.DestroyAll();
}

std::unique_ptr<ComPort> DeviceConnection::MakePort(std::unique_ptr<SerialLine> line,
                                                    const TString& portName,
                                                    const TString& friendlyName) {
    return std::make_unique<CPort>(std::move(line), portName, friendlyName, session, pacer);
}

StatusWidgets DeviceConnection::StatusPanelWidgets() {
    const MainPage& main = window.Main();
    return StatusWidgets{main.Connection().VersionLabel(),
                         main.Connection().SerialNumberField(),
                         main.Connection().DeviceTypeList(),
                         main.Gsm().StateLabel(),
                         main.Gsm().OperatorLabel(),
                         main.Gsm().SignalBar(),
                         main.Power().VoltageLabel(),
                         main.Power().SourceLabel(),
                         main.Guard().StateLabel(),
                         main.Guard().GuardButton(),
                         portTimer.Timer()};
}

StatusHooks DeviceConnection::StatusPanelHooks() {
    StatusHooks hooks;
    hooks.setRadioTabVisible = [this](bool visible) {
        window.Pages()->setTabVisible(TForm1::RadioTab, visible);
    };
    hooks.deviceTypeChanged = [this] { DeviceTypeChanged(); };
    // The configuration read (startConfigurationRead), the radio table refresh and the deletion
    // result arrive with their own parts of the window.
    return hooks;
}

SettingsPagesHooks DeviceConnection::SettingsHooks() {
    SettingsPagesHooks hooks;
    hooks.configVersion = [this] {
        const CPort* port = session.ActivePort();
        return port ? port->ConfigVersion() : TString();
    };
    return hooks;
}

// The device-type list's change handler, for the user's choice and for identification alike.
void DeviceConnection::DeviceTypeChanged() {
    settingsPages.LoadInterface(window.Main().Connection().DeviceTypeList()->currentIndex(), true);
}

void DeviceConnection::WireSession() {
    SessionHandlers& handlers = session.handlers;
    handlers.statusReply = [this](const TString& line) { statusPanel.HandleStatusReply(line); };
    handlers.gsmReply = [this](const TString& line) { statusPanel.HandleGsmReply(line); };
    handlers.identifyDevice = [this](const TString& configVersion, const TString& hardware) {
        statusPanel.IdentifyDevice(configVersion, hardware);
    };
    handlers.clearRadioDevices = [this] { window.RadioList()->clear(); };
    handlers.sessionEnded = [this] { statusPanel.ClearSettingsQuestion(); };
}

void DeviceConnection::WireWindow() {
    window.SetCloseHook([this] { CloseQuery(); });
    window.SetDeviceTypeChangeHandler([this] { DeviceTypeChanged(); });
    window.SetWheelHandler([this](QPoint globalPosition, int delta) {
        return settingsPages.HandleWheel(globalPosition, delta);
    });
    window.Main().Terminal().SetSendCommand([this](const TString& command) {
        CPort* port = session.ActivePort();
        if (!port)
            return false;
        port->Enqueue(command, true, true);
        return true;
    });
}

// The window's close query, after "CloseQuery received": the candidate ports go, the session
// ends as a device loss does, and the port timer stops.
void DeviceConnection::CloseQuery() {
    discovery.DestroyAll();
    session.End();
    session.DestroyEndedLinks();
    portTimer.Stop();
}
