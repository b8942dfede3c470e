#pragma once
// Reading the interface description "Interface/interface.h": the file itself, the element filter
// by hardware code and configuration version, typed access to its values, and the text
// resolution through active template expansions.
#include "support/TString.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class SimpleLog;

// Data folder of the description and of the pictures and text files it names.
inline constexpr char16_t interfaceFolder[] = u"Interface";
inline constexpr char16_t unresolvedText[] = u"THIS CAN NOT BE!!!";
inline constexpr char16_t versionWithoutDevice[] = u"9.99";

// The Windows-1251 file parsed as JSON; none (with a log line) when missing or malformed.
std::optional<QJsonObject> LoadInterfaceDescription(const QString& path, SimpleLog& log);

// Hardware code text of a device type index 1..4; empty for "Не известно" and anything else.
TString HardwareCodeOf(int deviceTypeIndex);

// "Interface/interface.h" in the data folder (DataFolder).
QString InterfaceDescriptionPath();

// "Interface/" + name in the data folder, or none when the name could lead out of the folder.
std::optional<QString> InterfaceFilePath(const QString& name);

// Whether the element applies to this hardware and version. A malformed filter key makes the
// element not apply and explains why in problem.
bool ElementApplies(const QJsonObject& element, const TString& hardwareCode, const TString& version,
                    QString& problem);

std::optional<int32_t> JsonInt32(const QJsonValue& value);
std::optional<std::vector<int32_t>> JsonIntegerList(const QJsonValue& value);

// A short name of an element for log lines: its type and first caption.
QString DescribeElement(const QJsonObject& element);

// The parameter lists of the template expansions being built, innermost last.
class TemplateExpansions {
public:
    void Push(const QJsonArray& parameters, const QString& templateName = QString()) {
        active.push_back({parameters, templateName});
    }
    void Pop() { active.pop_back(); }
    int Depth() const { return static_cast<int>(active.size()); }
    QString OutermostName() const { return active.empty() ? QString() : active.front().name; }
    // A string as it stands; a number indexes the innermost expansion's list, a number found
    // there the next outer one's, and so on.
    QString ResolveText(const QJsonValue& value) const;

private:
    struct Expansion {
        QJsonArray parameters;
        QString name;
    };
    std::vector<Expansion> active;
};

// Whether ResolveText can read the value: a string, or a number naming a template parameter.
bool IsTextValue(const QJsonValue& value);
