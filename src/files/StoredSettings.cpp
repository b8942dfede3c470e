/*
 * Loads and saves the two stored settings files through SettingsFile. Their paths come from the
 * device type's hardware code or from the fixed last-settings name.
 */
#include "files/StoredSettings.h"

#include "config/InterfaceDescription.h"
#include "config/SettingsPages.h"
#include "files/SettingsFile.h"
#include "files/SettingsWindow.h"
#include "qtsupport/DataFolders.h"
#include "qtsupport/QtText.h"
#include "support/SimpleLog.h"

TString FactorySettingsPath(int deviceTypeIndex) {
    const TString code = HardwareCodeOf(deviceTypeIndex);
    // A type with no hardware code uses "0". Example: code 1234 gives "Configs/1234.set" inside
    // the data folder.
    return ToTString(DataFolder(QStringLiteral("Configs"))) + u"/" +
           (code.IsEmpty() ? TString(u"0") : code) + u".set";
}

StoredSettings::StoredSettings(SettingsFile& file, const SettingsPages& pages,
                               SettingsWindow& window, SimpleLog& log)
    : file(file), pages(pages), window(window), log(log) {}

void StoredSettings::LoadFactorySettings() {
    if (!window.Ask(QString::fromUtf16(factoryQuestionCaption),
                    QString::fromUtf16(factoryQuestion)))
        return;
    const int deviceType = window.SelectedDeviceType();
    // The path and origin follow the type selected in the list, not the type the pages were built
    // for. The hint below is shown whether or not the file was read.
    file.ReadSettingsFile(
        FactorySettingsPath(deviceType), false,
        ValuesOrigin{ValuesOrigin::Source::FactorySettings, HardwareCodeOf(deviceType)});
    if (window.DeviceConnected())
        window.Inform(QString::fromUtf16(factoryHintCaption), QString::fromUtf16(factoryHint));
}

void StoredSettings::SaveLastSettings() {
    if (pages.BuiltTypeIndex() == 0)
        return;
    const FileWriteResult result = file.WriteSettingsFile(TString(lastSettingsFile));
    if (!result.written)
        log.Write(TString(u"Error: last.set not written - ") + ToTString(result.reason));
}

void StoredSettings::LoadLastSettings() {
    file.ReadSettingsFile(
        TString(lastSettingsFile), false,
        ValuesOrigin{ValuesOrigin::Source::LastSettings, TString(lastSettingsFile)});
}
