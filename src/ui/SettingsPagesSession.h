#pragma once
// The generated settings pages follow the device-type list and the connected device's
// configuration version, and take the window's wheel over them.
#include "config/SettingsPages.h"

class DeviceSession;
class TForm1;

SettingsPagesHooks SettingsPagesHooksFor(const DeviceSession& session);
// The device-type list's change handler, for the user's choice and for identification alike.
void ChangeDeviceType(SettingsPages& pages, const TForm1& window);
void ConnectSettingsPages(SettingsPages& pages, TForm1& window);
