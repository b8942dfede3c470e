/*
 * Gathers from the main page the widgets that the status panel shows, and builds the hooks it
 * calls back. Each hook is a lambda that forwards to the radio tab, the settings pages or the
 * configuration transfer.
 */
#include "ui/StatusPanelView.h"

#include "config/ConfigurationTransfer.h"
#include "session/PortTimer.h"
#include "ui/ConnectionGroup.h"
#include "ui/GsmGroup.h"
#include "ui/GuardGroup.h"
#include "ui/PowerGroup.h"
#include "ui/RadioTab.h"
#include "ui/SettingsPagesSession.h"
#include "ui/TForm1.h"

StatusWidgets StatusPanelWidgets(const TForm1& window, PortTimer& portTimer) {
    const MainPage& main = window.Main();
    // The widgets fill StatusWidgets by position, so this order must match its field order.
    return StatusWidgets{main.Connection().DeviceTypeList(),
                         main.Gsm().StateLabel(),
                         main.Gsm().OperatorLabel(),
                         main.Gsm().SignalBar(),
                         main.Power().VoltageLabel(),
                         main.Power().SourceLabel(),
                         main.Guard().StateLabel(),
                         main.Guard().GuardButton(),
                         portTimer.Timer()};
}

StatusHooks StatusPanelHooks(TForm1& window, SettingsPages& pages,
                             ConfigurationTransfer& configuration, RadioTab& radioTab) {
    // Every hook captures by reference, so the window, pages, configuration and radio tab must
    // outlive any call of these hooks.
    StatusHooks hooks;
    hooks.setRadioTabVisible = [&radioTab](bool visible) { radioTab.ShowTab(visible); };
    hooks.deviceTypeChanged = [&pages, &window] { ChangeDeviceType(pages, window); };
    hooks.startConfigurationRead = [&configuration] { configuration.ReadConfiguration(); };
    hooks.refreshRadioTable = [&radioTab] { radioTab.Devices().Units().RefreshUnitTable(); };
    return hooks;
}
