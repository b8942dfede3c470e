#pragma once
// The settings files the user does not pick by name: the factory settings of each device type
// ("Configs/<code>.set") and the last settings of the pages ("last.set"). Both are applied to the
// pages of the type selected at that moment: their "HW" element never switches the type.
#include "support/TString.h"

class SettingsFile;
class SettingsPages;
class SettingsWindow;
class SimpleLog;

inline constexpr char16_t lastSettingsFile[] = u"last.set";
inline constexpr char16_t factoryQuestion[] =
    u"Вы уверены, что хотите загрузить заводские настройки?";
inline constexpr char16_t factoryQuestionCaption[] = u"Предупреждение";
inline constexpr char16_t factoryHint[] =
    u"Для полного применения настроек их необходимо записать в устройство.";
inline constexpr char16_t factoryHintCaption[] = u"Подсказка";

// "Configs/" in the data folder (DataFolder) + the type's hardware code in decimal + ".set"
// ("Configs/0.set" for "Не известно").
TString FactorySettingsPath(int deviceTypeIndex);

class StoredSettings {
public:
    StoredSettings(SettingsFile& file, const SettingsPages& pages, SettingsWindow& window,
                   SimpleLog& log);

    // The handler of "Заводские настройки": asks first, hints afterwards when a device is
    // connected (nothing is written to the device).
    void LoadFactorySettings();
    // Pages that were never built (or failed to build) are not saved over the last settings.
    void SaveLastSettings();
    void LoadLastSettings();

private:
    SettingsFile& file;
    const SettingsPages& pages;
    SettingsWindow& window;
    SimpleLog& log;
};
