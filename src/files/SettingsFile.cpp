/*
 * Writes the settings pages to a settings file and reads such files back. SettingsFileText lays
 * out a JSON array: its first object holds the device type's hardware code under "HW", and each
 * further object holds one parameter's number under "Value" plus its control state. Reading goes
 * through ParseSettingsFile and then the Reader class, which walks the elements in file order. It
 * either drives each control through the pages' own handlers or, given a SettingsComparison, only
 * records how each entry differs. Since elements are handled in order, a device-type switch by the
 * "HW" element happens before any later parameter is looked up, and the writer puts that element
 * first.
 */
#include "files/SettingsFile.h"

#include "config/InterfaceDescription.h"
#include "config/MessageSink.h"
#include "config/SettingsPages.h"
#include "files/JSONWriter.h"
#include "files/SettingsWindow.h"
#include "qtsupport/QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>

#include <cerrno>
#include <system_error>

namespace {

// This is only the starting size; JSONWriter doubles its buffer as the text grows.
constexpr size_t writerCapacity = 10000;
// How much of a malformed entry its message quotes.
constexpr qsizetype quotedEntryLength = 80;

int32_t HardwareCodeNumber(int deviceTypeIndex) {
    // The hardware code is held as text and is read as a number here. Comparisons with a file's
    // "HW" value use this number.
    return HardwareCodeOf(deviceTypeIndex).ToInt();
}

void WriteParameter(JSONWriter& writer, const Parameter& parameter) {
    writer.BeginObject();
    writer.Member("Value", parameter.number);
    // A control of none of the three kinds gets an object holding only its "Value".
    if (const auto* edit = qobject_cast<const QLineEdit*>(parameter.control))
        writer.Member("Edit", ToTString(edit->text()));
    else if (const auto* list = qobject_cast<const QComboBox*>(parameter.control))
        writer.Member("Combo", static_cast<int32_t>(list->currentIndex()));
    else if (const auto* box = qobject_cast<const QCheckBox*>(parameter.control))
        writer.Member("Check", box->isChecked());
    writer.EndObject();
}

// The file's bytes as text: settings files are ASCII, hand-edited ones Windows-1251.
std::optional<QString> ReadFileText(const TString& path) {
    size_t count = 0;
    const auto bytes = ReadWholeFile(path, count);
    // An absent file and an empty one both end here, with no message.
    if (count == 0)
        return std::nullopt;
    // Windows-1251 decoding leaves ASCII bytes unchanged, so written files and hand-edited ones
    // take the same path.
    return ToQString(TString(FromCp1251(reinterpret_cast<const char*>(bytes.get()), count)));
}

// Applies the elements of one file to the pages, in file order; or, given a comparison, only
// compares them with the pages, with the same checks and messages.
class Reader {
public:
    Reader(SettingsPages& pages, SettingsWindow& window, MessageSink& messages,
           bool applyDeviceType, SettingsComparison* comparison = nullptr)
        : pages(pages), window(window), messages(messages), applyDeviceType(applyDeviceType),
          comparison(comparison) {}

    void Apply(const QJsonArray& elements) {
        for (const QJsonValue& element : elements) {
            // An element that is not an object becomes an empty object and goes on as a parameter
            // entry. If it is reported, the report quotes the element itself.
            const QJsonObject entry = element.toObject();
            if (entry.contains(u"HW"))
                ApplyDeviceType(entry);
            else
                ApplyParameter(entry, element);
        }
    }

private:
    void ApplyDeviceType(const QJsonObject& entry) {
        const std::optional<int32_t> code = JsonInt32(entry[u"HW"]);
        if (!code) {
            ReportEntry(entry);
            return;
        }
        if (comparison) {
            // While comparing, a code of 0 or the code of the built type is not recorded, and the
            // pages' device type never changes.
            if (*code != 0 && *code != HardwareCodeNumber(pages.BuiltTypeIndex()))
                comparison->otherHardwareCode = *code;
            return;
        }
        // The switch is skipped for code 0, when the caller does not allow it, while a device is
        // connected, or when the selected type already has this code.
        if (*code == 0 || !applyDeviceType || window.DeviceConnected() ||
            *code == HardwareCodeNumber(window.SelectedDeviceType()))
            return;
        const int index = window.DeviceTypeFromHardware(TString(*code));
        // The list is set without running its change handling, and then the pages are reloaded
        // directly for the new type.
        window.SelectDeviceTypeQuietly(index);
        pages.LoadInterface(index, false);
    }

    void ApplyParameter(const QJsonObject& entry, const QJsonValue& element) {
        const std::optional<int32_t> number = JsonInt32(entry[u"Value"]);
        if (!number) {
            ReportEntry(element);
            return;
        }
        const Parameter* parameter = pages.Parameters().FindParameter(*number);
        if (!parameter)
            return; // a file of another device type or version loads partly
        if (comparison) {
            // An entry whose member does not fit gets the same message as when applying, and it is
            // not compared.
            if (EntryFits(*parameter, entry))
                CompareEntry(*parameter, entry, comparison->differences);
            else
                messages.ShowError(QString::number(*number),
                                   QString::fromUtf16(badParameterCaption));
            return;
        }
        // A malformed entry is reported and skipped; the elements after it are still applied.
        if (!ApplyControlState(*parameter, entry))
            messages.ShowError(QString::number(*number), QString::fromUtf16(badParameterCaption));
    }

    // Sets the control as the user would and runs its handler; false when the member that the
    // control's kind needs is missing or of another JSON type.
    bool ApplyControlState(const Parameter& parameter, const QJsonObject& entry) {
        if (auto* edit = qobject_cast<QLineEdit*>(parameter.control)) {
            const QJsonValue text = entry[u"Edit"];
            if (!text.isString())
                return false;
            // Calling EditEnter before the new text and Edit11Exit after it makes the edit go
            // through the pages' handlers as if the user had typed it.
            pages.EditEnter(edit);
            edit->setText(text.toString());
            pages.Edit11Exit(edit);
        } else if (auto* list = qobject_cast<QComboBox*>(parameter.control)) {
            const std::optional<int32_t> index = JsonInt32(entry[u"Combo"]);
            if (!index)
                return false;
            // Any int32 index from the file is passed to the combo box; ComboBoxSelect then runs
            // the pages' selection handling.
            list->setCurrentIndex(*index);
            pages.ComboBoxSelect(list);
        } else if (auto* box = qobject_cast<QCheckBox*>(parameter.control)) {
            const QJsonValue checked = entry[u"Check"];
            if (!checked.isBool())
                return false;
            box->setChecked(checked.toBool());
            pages.CheckBoxMouseDown(box);
        }
        return true;
    }

    // An entry without a parameter number is shown as it stands in the file. A document holds
    // only lists and objects, so the entry is wrapped in a list whose brackets are cut off again.
    void ReportEntry(const QJsonValue& element) {
        const QJsonArray wrapped{element};
        QString text = QString::fromUtf8(QJsonDocument(wrapped).toJson(QJsonDocument::Compact));
        // Example: {"Value":"x"} is written as [{"Value":"x"}], and dropping the first and last
        // characters leaves {"Value":"x"}. Text longer than 80 characters keeps its first 80 and
        // gains "...".
        text = text.mid(1, text.size() - 2);
        if (text.size() > quotedEntryLength)
            text = text.left(quotedEntryLength) + QStringLiteral("...");
        messages.ShowError(text, QString::fromUtf16(badParameterCaption));
    }

    SettingsPages& pages;
    SettingsWindow& window;
    MessageSink& messages;
    const bool applyDeviceType;
    SettingsComparison* comparison;
};

} // namespace

std::string SettingsFileText(const ParameterModel& model, int32_t hardwareCode) {
    JSONWriter writer(writerCapacity);
    writer.BeginArray();
    writer.BeginObject();
    writer.Member("HW", hardwareCode);
    writer.EndObject();
    for (const auto& [number, parameter] : model.Parameters())
        WriteParameter(writer, parameter);
    writer.EndArray();
    // The writer emits only ASCII here, so its bytes become the file's bytes unchanged.
    return std::string(reinterpret_cast<const char*>(writer.Output()), writer.Length());
}

SettingsFile::SettingsFile(SettingsPages& pages, SettingsWindow& window, MessageSink& messages)
    : pages(pages), window(window), messages(messages) {}

FileWriteResult SettingsFile::WriteSettingsFile(const TString& path) const {
    // The code of the type the pages were built for, which is what they hold.
    const std::string text =
        SettingsFileText(pages.Parameters(), HardwareCodeNumber(pages.BuiltTypeIndex()));
    // errno is cleared first, so a value left over from an earlier call cannot be reported as this
    // failure.
    errno = 0;
    if (WriteWholeFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size()))
        return {true, {}};
    const int error = errno != 0 ? errno : EIO; // nothing more precise is known
    return {false, QString::fromStdString(std::generic_category().message(error))};
}

std::optional<QJsonArray> SettingsFile::ParseSettingsFile(const TString& path) const {
    const std::optional<QString> text = ReadFileText(path);
    if (!text)
        return std::nullopt;
    QJsonParseError error;
    // The decoded text is handed to the parser as UTF-8. A parse error, or a document whose top
    // level is an object, gets the format message.
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        messages.ShowError(QString::fromUtf16(formatErrorText), QString::fromUtf16(errorCaption));
        return std::nullopt;
    }
    return document.array();
}

bool SettingsFile::ReadSettingsFile(const TString& path, bool applyDeviceType,
                                    std::optional<ValuesOrigin> origin) {
    const std::optional<QJsonArray> elements = ParseSettingsFile(path);
    if (!elements)
        return false;
    // Messages about single entries neither stop the read nor change its result; the file still
    // counts as applied.
    Reader(pages, window, messages, applyDeviceType).Apply(*elements);
    ParameterModel& model = pages.Parameters();
    // The applied values stop counting as the user's changes. Unless the caller gives an origin,
    // the origin names the file by its name alone, without folders.
    model.ForgetUserChanges();
    model.SetOrigin(origin.value_or(ValuesOrigin{
        ValuesOrigin::Source::File, ToTString(QFileInfo(ToQString(path)).fileName())}));
    return true;
}

std::optional<SettingsComparison> SettingsFile::CompareWithFile(const TString& path) {
    const std::optional<QJsonArray> elements = ParseSettingsFile(path);
    if (!elements)
        return std::nullopt;
    SettingsComparison comparison;
    // applyDeviceType is false and a comparison is given, so the controls and the device type stay
    // as they are.
    Reader(pages, window, messages, false, &comparison).Apply(*elements);
    return comparison;
}

void SettingsFile::ApplyEntries(const QJsonArray& entries) {
    // Unlike ReadSettingsFile, this neither forgets user changes nor sets an origin, so the
    // applied values stay marked as the user's changes.
    Reader(pages, window, messages, false).Apply(entries);
}
