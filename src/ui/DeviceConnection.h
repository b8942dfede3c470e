#pragma once
// The connected device on the main window: port discovery, the session and its port timer, the
// status panel, the device command buttons, the terminal's link to the device and the settings
// pages that follow the device type. Created after the window; the window's close handler ends
// everything it runs.
#include "config/SettingsPages.h"
#include "devices/DeviceCommands.h"
#include "devices/StatusPanel.h"
#include "link/PortDiscovery.h"
#include "session/DeviceSession.h"
#include "ui/DialogAdapters.h"
#include "ui/PortTimer.h"
#include "ui/WindowSessionView.h"

class TForm1;
class WritePacer;

class DeviceConnection {
public:
    // enumerator and opener find and open the serial ports; pacer paces every write and gives
    // the clock of the link's time-outs.
    DeviceConnection(TForm1& window, PortEnumerator& enumerator, PortOpener opener,
                     WritePacer& pacer);
    ~DeviceConnection();
    DeviceConnection(const DeviceConnection&) = delete;
    DeviceConnection& operator=(const DeviceConnection&) = delete;

    DeviceSession& Session() { return session; }
    PortDiscovery& Discovery() { return discovery; }
    PortTimer& Timer() { return portTimer; }
    StatusPanel& Status() { return statusPanel; }
    SettingsPages& Settings() { return settingsPages; }

private:
    std::unique_ptr<ComPort> MakePort(std::unique_ptr<SerialLine> line, const TString& portName,
                                      const TString& friendlyName);
    StatusWidgets StatusPanelWidgets();
    StatusHooks StatusPanelHooks();
    SettingsPagesHooks SettingsHooks();
    void DeviceTypeChanged();
    void WireSession();
    void WireWindow();
    void CloseQuery();

    TForm1& window;
    WritePacer& pacer;
    DialogQuestions questions;
    DialogMessages messages;
    PortDiscovery discovery;
    WindowSessionView view;
    DeviceSession session;
    PortTimer portTimer;
    StatusPanel statusPanel;
    DeviceCommands commands;
    SettingsPages settingsPages;
};
