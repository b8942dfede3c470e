#include "ui/SettingsPagesSession.h"

#include "session/DeviceSession.h"
#include "ui/ConnectionGroup.h"
#include "ui/TForm1.h"
#include "ui/UnwrittenChanges.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace {

// The user picked another device type: the pages are rebuilt, unless the user keeps the
// unwritten changes, and then the list shows the type of the pages again.
void DeviceTypePicked(SettingsPages& pages, TForm1& window) {
    if (MayDropUnwrittenChanges(pages.Parameters(), window.GetDialogs(),
                                QStringLiteral("Сменить тип устройства?"))) {
        ChangeDeviceType(pages, window);
        return;
    }
    QComboBox* list = window.Main().Connection().DeviceTypeList();
    const QSignalBlocker detached(list);
    list->setCurrentIndex(pages.BuiltTypeIndex());
}

} // namespace

SettingsPagesHooks SettingsPagesHooksFor(const DeviceSession& session) {
    SettingsPagesHooks hooks;
    hooks.configVersion = [&session] { return session.ConfigVersion(); };
    return hooks;
}

void ChangeDeviceType(SettingsPages& pages, const TForm1& window) {
    pages.LoadInterface(window.Main().Connection().DeviceTypeList()->currentIndex(), true);
}

void ConnectSettingsPages(SettingsPages& pages, TForm1& window) {
    window.SetDeviceTypeChangeHandler([&pages, &window] { DeviceTypePicked(pages, window); });
    window.SetWheelHandler([&pages](QPoint globalPosition, int delta) {
        return pages.HandleWheel(globalPosition, delta);
    });
}
