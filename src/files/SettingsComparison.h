#pragma once
// The pages compared with a settings file or with values read from the device: which parameters
// differ, shown as the user sees them, and for each the file entry that applies the other value
// to the pages through the settings file's own handlers.
#include "config/ParameterModel.h"
#include "support/TString.h"

#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

struct SettingsDifference {
    int32_t number = 0;
    QString page;       // the caption of the tab that shows the parameter
    QString caption;    // the parameter's caption on its page
    QString pagesValue; // as the pages show it
    QString otherValue; // the file's or device's value, as the pages would show it
    QJsonObject entry;  // the settings file entry that sets the other value
};

struct SettingsComparison {
    std::vector<SettingsDifference> differences; // in number order
    // The file's device type when it is another than that of the pages; its parameters are
    // compared where the numbers exist, as loading the file would apply them.
    std::optional<int32_t> otherHardwareCode;
    int unanswered = 0; // parameters the device did not report
};

// The settings file entry for what the control shows now.
QJsonObject ControlEntry(const Parameter& parameter);
// The settings file entry that shows the device text as a read would.
QJsonObject DeviceEntry(const Parameter& parameter, const TString& deviceText);
// Whether the entry holds the member that the parameter's kind needs, of its JSON type.
bool EntryFits(const Parameter& parameter, const QJsonObject& entry);
// The entry's value as the control would show it: list entries by text, check boxes as on/off,
// texts and numbers as typed.
QString ShownValue(const Parameter& parameter, const QJsonObject& entry);

// Adds a difference when the entry's value is not what the control shows.
void CompareEntry(const Parameter& parameter, const QJsonObject& entry,
                  std::vector<SettingsDifference>& differences);

// The pages against device texts by parameter number; parameters without one count as
// unanswered.
SettingsComparison CompareWithDevice(const ParameterModel& model,
                                     const std::map<int32_t, TString>& deviceTexts);
