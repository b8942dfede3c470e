#include "ui/SettingsPagesSession.h"

#include "session/DeviceSession.h"
#include "ui/ConnectionGroup.h"
#include "ui/TForm1.h"

#include <QComboBox>

SettingsPagesHooks SettingsPagesHooksFor(const DeviceSession& session) {
    SettingsPagesHooks hooks;
    hooks.configVersion = [&session] { return session.ConfigVersion(); };
    return hooks;
}

void ChangeDeviceType(SettingsPages& pages, const TForm1& window) {
    pages.LoadInterface(window.Main().Connection().DeviceTypeList()->currentIndex(), true);
}

void ConnectSettingsPages(SettingsPages& pages, TForm1& window) {
    window.SetDeviceTypeChangeHandler([&pages, &window] { ChangeDeviceType(pages, window); });
    window.SetWheelHandler([&pages](QPoint globalPosition, int delta) {
        return pages.HandleWheel(globalPosition, delta);
    });
}
