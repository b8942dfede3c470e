#include "ui/StatusPanelView.h"

#include "config/ConfigurationTransfer.h"
#include "session/PortTimer.h"
#include "ui/ConnectionGroup.h"
#include "ui/GsmGroup.h"
#include "ui/GuardGroup.h"
#include "ui/PowerGroup.h"
#include "ui/SettingsPagesSession.h"
#include "ui/TForm1.h"

#include <QTabWidget>

StatusWidgets StatusPanelWidgets(const TForm1& window, PortTimer& portTimer) {
    const MainPage& main = window.Main();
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
                             ConfigurationTransfer& configuration) {
    StatusHooks hooks;
    hooks.setRadioTabVisible = [&window](bool visible) {
        window.Pages()->setTabVisible(TForm1::RadioTab, visible);
    };
    hooks.deviceTypeChanged = [&pages, &window] { ChangeDeviceType(pages, window); };
    hooks.startConfigurationRead = [&configuration] { configuration.ReadConfiguration(); };
    // The radio table refresh and the deletion result arrive with the radio devices page.
    return hooks;
}
