#pragma once
// Settings files (".set"): the state of the generated settings pages as JSON text, written with
// the program's own writer and read back through the same handlers as the user's own input.
#include "config/ParameterModel.h"
#include "files/SettingsComparison.h"
#include "support/TString.h"

#include <QJsonArray>
#include <QString>

#include <optional>
#include <string>

class MessageSink;
class ParameterModel;
class SettingsPages;
class SettingsWindow;

inline constexpr char16_t formatErrorText[] = u"Файл имеет некорректный формат";
inline constexpr char16_t errorCaption[] = u"Ошибка";
inline constexpr char16_t badParameterCaption[] = u"Некорректный параметр";

// The file text for these parameters after the device-type element with hardwareCode.
std::string SettingsFileText(const ParameterModel& model, int32_t hardwareCode);

struct FileWriteResult {
    bool written = false;
    QString reason; // why the file could not be written
};

class SettingsFile {
public:
    SettingsFile(SettingsPages& pages, SettingsWindow& window, MessageSink& messages);

    // Replaces the file with the pages' state; nothing is shown, the caller reports a failure.
    FileWriteResult WriteSettingsFile(const TString& path) const;
    // Applies the file to the pages; applyDeviceType lets its "HW" element switch the device
    // type while no device is connected. An absent or empty file does nothing. True when the
    // file was applied: the pages' values then come from origin (by default the file, by its
    // name) and no longer count as the user's changes.
    bool ReadSettingsFile(const TString& path, bool applyDeviceType,
                          std::optional<ValuesOrigin> origin = std::nullopt);
    // The file against the pages, read as ReadSettingsFile reads it (same messages) but applied
    // to nothing; none when the file is absent, empty or malformed.
    std::optional<SettingsComparison> CompareWithFile(const TString& path);
    // Applies settings file entries as the user's own changes: they are marked for writing.
    void ApplyEntries(const QJsonArray& entries);
    // The file's elements; none when it is absent or empty, or malformed (with the message).
    std::optional<QJsonArray> ParseSettingsFile(const TString& path) const;

private:
    SettingsPages& pages;
    SettingsWindow& window;
    MessageSink& messages;
};
