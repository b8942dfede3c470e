/*
 * Helpers for reading the interface description and filtering its elements.
 * LoadInterfaceDescription reads the file through the text helpers and parses it as JSON.
 * ElementApplies decides per element, from its "HW_except", "HW", "TillVer" and "SinceVer" keys,
 * whether it fits the device's hardware code and version. JsonInt32 and JsonIntegerList give typed
 * numbers. TemplateExpansions resolves numeric text references through the stack of template
 * parameter lists being expanded.
 */
#include "config/InterfaceDescription.h"

#include "qtsupport/DataFolders.h"
#include "qtsupport/QtText.h"
#include "support/DeviceTypeTable.h"
#include "support/SimpleLog.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>
#include <limits>

std::optional<QJsonObject> LoadInterfaceDescription(const QString& path, SimpleLog& log) {
    const TString file = ToTString(path);
    if (!CanReadFile(file)) {
        log.Write(u"Interface description not found: " + file);
        return std::nullopt;
    }
    const QString text = ToQString(ReadTextFile(file));
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // A document that parses but whose top level is an array or another non-object is rejected
    // too, with its own reason in the log.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        const QString reason = error.error != QJsonParseError::NoError
                                   ? error.errorString() + QStringLiteral(" at offset ") +
                                         QString::number(error.offset)
                                   : QStringLiteral("not a JSON object");
        log.Write(u"Interface description not loaded: " + file + u" - " + ToTString(reason));
        return std::nullopt;
    }
    return document.object();
}

TString HardwareCodeOf(int deviceTypeIndex) {
    const int code = HardwareCodeOfDeviceType(deviceTypeIndex);
    // A zero code from the device type table means no known hardware and is given as an empty
    // text.
    return code != 0 ? TString(code) : TString();
}

QString InterfaceDescriptionPath() {
    return DataFolder(QString::fromUtf16(interfaceFolder)) + QStringLiteral("/interface.h");
}

std::optional<QString> InterfaceFilePath(const QString& name) {
    // Any colon is refused, which covers drive letters. A leading slash or backslash is refused as
    // well, even where QDir would not call the path absolute.
    if (name.isEmpty() || QDir::isAbsolutePath(name) || name.startsWith(u'/') ||
        name.startsWith(u'\\') || name.contains(u':'))
        return std::nullopt;
    QString slashed = name;
    slashed.replace(u'\\', u'/');
    // Backslashes count as separators only for this test; the returned path keeps the name as
    // given.
    if (slashed.split(u'/').contains(QStringLiteral("..")))
        return std::nullopt;
    return DataFolder(QString::fromUtf16(interfaceFolder)) + u'/' + name;
}

namespace {

// A hardware list entry as the text it is compared by; none for entries of other types.
std::optional<QString> HardwareEntryText(const QJsonValue& entry) {
    if (entry.isString())
        return entry.toString();
    if (const std::optional<int32_t> number = JsonInt32(entry))
        return QString::number(*number);
    return std::nullopt;
}

// Whether the list names the code; none when the key is present but not a list.
std::optional<bool> HardwareListNames(const QJsonValue& list, const QString& code) {
    if (!list.isArray())
        return std::nullopt;
    for (const QJsonValue& entry : list.toArray())
        if (HardwareEntryText(entry) == code)
            return true;
    return false;
}

} // namespace

bool ElementApplies(const QJsonObject& element, const TString& hardwareCode, const TString& version,
                    QString& problem) {
    const QString code = ToQString(hardwareCode);
    // The exclusion list is tested first: a listed code or a malformed list ends the check before
    // "HW" is looked at.
    if (element.contains(u"HW_except")) {
        const std::optional<bool> named = HardwareListNames(element[u"HW_except"], code);
        if (!named)
            problem = QStringLiteral("\"HW_except\" is not a list");
        if (!named || *named)
            return false;
    }
    if (element.contains(u"HW")) {
        const std::optional<bool> named = HardwareListNames(element[u"HW"], code);
        if (!named)
            problem = QStringLiteral("\"HW\" is not a list");
        if (!named || !*named)
            return false;
    }
    for (const char16_t* key : {u"TillVer", u"SinceVer"}) {
        const QJsonValue bound = element[QStringView(key)];
        if (bound.isUndefined())
            continue;
        if (!bound.isString()) {
            problem = u'"' + QString::fromUtf16(key) + QStringLiteral("\" is not a version text");
            return false;
        }
        const int order = CompareVersions(version, ToTString(bound.toString()));
        const bool isTill = key[0] == u'T';
        // By the sign of CompareVersions, TillVer is an exclusive upper bound and SinceVer an
        // inclusive lower one. For version 1.58, TillVer "1.58" excludes the element, while
        // SinceVer "1.58" keeps it.
        if (isTill ? order >= 0 : order < 0)
            return false;
    }
    return true;
}

std::optional<int32_t> JsonInt32(const QJsonValue& value) {
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // Fractions and values outside the int32_t range give none, so 2.5 or 3e9 fail while 7.0 gives
    // 7.
    if (number != std::trunc(number) || number < std::numeric_limits<int32_t>::min() ||
        number > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(number);
}

std::optional<std::vector<int32_t>> JsonIntegerList(const QJsonValue& value) {
    if (!value.isArray())
        return std::nullopt;
    std::vector<int32_t> numbers;
    for (const QJsonValue& entry : value.toArray()) {
        const std::optional<int32_t> number = JsonInt32(entry);
        // One bad entry makes the whole list none, not a shorter list.
        if (!number)
            return std::nullopt;
        numbers.push_back(*number);
    }
    return numbers;
}

QString DescribeElement(const QJsonObject& element) {
    const QJsonValue type = element[u"Type"];
    QString name = type.isString() ? type.toString() : QStringLiteral("element without \"Type\"");
    // Keys are tried in this order of preference; for an array, only its first entry is looked at.
    for (const char16_t* key : {u"Caption", u"Name", u"File", u"Captions", u"Columns"}) {
        QJsonValue caption = element[QStringView(key)];
        if (caption.isArray())
            caption = caption.toArray().first();
        if (caption.isString())
            return name + QStringLiteral(" \"") + caption.toString() + u'"';
    }
    return name;
}

QString TemplateExpansions::ResolveText(const QJsonValue& value) const {
    if (value.isString())
        return value.toString();
    QJsonValue current = value;
    // Walks from the innermost expansion outward, one level per number. Example: value 1,
    // innermost list ["a", 0], outer list ["x"]. Index 1 gives 0, which then indexes the outer
    // list and gives "x".
    for (auto expansion = active.rbegin(); expansion != active.rend(); ++expansion) {
        const double index = current.isDouble() ? current.toDouble() : -1;
        const QJsonArray& parameters = expansion->parameters;
        // A value that is not a number, or an index outside the list, stops the walk with the
        // unresolved text.
        if (!(index >= 0 && index < static_cast<double>(parameters.size())))
            break;
        current = parameters.at(static_cast<qsizetype>(index));
        if (current.isString())
            return current.toString();
    }
    return QString::fromUtf16(unresolvedText);
}

bool IsTextValue(const QJsonValue& value) {
    return value.isString() || value.isDouble();
}
