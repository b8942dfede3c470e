/*
 * Checks the pieces that read the interface description. These are the filter that decides whether
 * a JSON element applies to a device's hardware code and firmware version, the mapping from device
 * type to hardware code, and the resolution of captions through a stack of template expansions.
 * The file also covers the confinement of file names to the Interface folder and the loading of
 * the description file itself. Elements are parsed from JSON text through Object. Each filter case
 * passes the code from HardwareCodeOf into ElementApplies, so the two are exercised together.
 */
#include "config/InterfaceDescription.h"
#include "common/TempFolder.h"
#include "qtsupport/QtText.h"
#include "support/SimpleLog.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Only the object of the parsed document is taken, so malformed text would yield an empty object;
// every element used below is well-formed JSON.
QJsonObject Object(const char* json) {
    return QJsonDocument::fromJson(json).object();
}

// One filter case: the element as JSON, a device type that HardwareCodeOf turns into a code, the
// firmware version, and whether the element must apply.
struct FilterCase {
    const char* element;
    int deviceType;
    const char16_t* version;
    bool applies;
};

class ElementFilter : public testing::TestWithParam<FilterCase> {};

TEST_P(ElementFilter, AppliesBySinceTillAndHardware) {
    const FilterCase& c = GetParam();
    QString problem;
    EXPECT_EQ(ElementApplies(Object(c.element), HardwareCodeOf(c.deviceType), TString(c.version),
                             problem),
              c.applies)
        << c.element << " type " << c.deviceType;
    // A filter key of the right JSON type never reports a problem, whether the element applies or
    // not.
    EXPECT_TRUE(problem.isEmpty());
}

// HW lists mix strings and numbers, and both kinds match: types 1 and 2 give 406 and 412.
// HW_except 403 drops type 3 and wins over an HW list naming the same code. SinceVer is inclusive
// and TillVer exclusive, so 1.45 and 1.57.3 apply while 1.44, 1.58 and 9.99 do not. An element
// with no filter keys applies to any device and version.
INSTANTIATE_TEST_SUITE_P(
    Cases, ElementFilter,
    testing::Values(FilterCase{R"({"HW": ["406", 412]})", 1, u"9.99", true},
                    FilterCase{R"({"HW": ["406", 412]})", 2, u"9.99", true},
                    FilterCase{R"({"HW": ["406", 412]})", 3, u"9.99", false},
                    FilterCase{R"({"HW": ["406", 412]})", 4, u"9.99", false},
                    FilterCase{R"({"HW_except": [403]})", 3, u"9.99", false},
                    FilterCase{R"({"HW_except": [403]})", 4, u"9.99", true},
                    FilterCase{R"({"HW_except": ["403"], "HW": ["403"]})", 3, u"9.99", false},
                    FilterCase{R"({"SinceVer": "1.45", "TillVer": "1.58"})", 1, u"1.45", true},
                    FilterCase{R"({"SinceVer": "1.45", "TillVer": "1.58"})", 1, u"1.57.3", true},
                    FilterCase{R"({"SinceVer": "1.45", "TillVer": "1.58"})", 1, u"1.44", false},
                    FilterCase{R"({"SinceVer": "1.45", "TillVer": "1.58"})", 1, u"1.58", false},
                    FilterCase{R"({"SinceVer": "1.45", "TillVer": "1.58"})", 1, u"9.99", false},
                    FilterCase{R"({"Type": "Label"})", 2, u"0.1", true}));

// Each element has a filter key of the wrong JSON type: a string for HW, a number for HW_except
// and SinceVer, an array for TillVer. The element is refused and the problem text must say why.
TEST(ElementFilterErrors, MistypedFilterKeysSkipTheElementWithAReason) {
    for (const char* element : {R"({"HW": "406"})", R"({"HW_except": 403})",
                                R"({"SinceVer": 1.45})", R"({"TillVer": [1]})"}) {
        QString problem;
        EXPECT_FALSE(ElementApplies(Object(element), TString(u"406"), TString(u"1.50"), problem))
            << element;
        EXPECT_FALSE(problem.isEmpty()) << element;
    }
}

// Types 1 to 4 each have a code; 0 and 5, outside that range, give an empty one.
TEST(HardwareCodes, OnePerDeviceType) {
    EXPECT_TRUE(HardwareCodeOf(0).IsEmpty());
    EXPECT_EQ(ToQString(HardwareCodeOf(1)), QStringLiteral("406"));
    EXPECT_EQ(ToQString(HardwareCodeOf(2)), QStringLiteral("412"));
    EXPECT_EQ(ToQString(HardwareCodeOf(3)), QStringLiteral("403"));
    EXPECT_EQ(ToQString(HardwareCodeOf(4)), QStringLiteral("414"));
    EXPECT_TRUE(HardwareCodeOf(5).IsEmpty());
}

TEST(ResolveText, StringsNumbersAndNestedExpansions) {
    TemplateExpansions expansions;
    // Several results below must equal this marker text, which is returned for any value that
    // cannot be resolved.
    const QString unresolved = QString::fromUtf16(unresolvedText);
    EXPECT_EQ(expansions.ResolveText(QJsonValue(QStringLiteral("Зона"))), QStringLiteral("Зона"));
    // With no expansion pushed, a number has no list to index, so it stays unresolved.
    EXPECT_EQ(expansions.ResolveText(QJsonValue(0)), unresolved);

    expansions.Push(QJsonDocument::fromJson(R"(["outer", "второй"])").array());
    EXPECT_EQ(expansions.ResolveText(QJsonValue(1)), QStringLiteral("второй"));
    // The inner expansion's number points into the outer list.
    expansions.Push(QJsonDocument::fromJson(R"([1, "inner", 7])").array());
    // Inner item 0 is the number 1, which resolves through the outer list to its item 1.
    EXPECT_EQ(expansions.ResolveText(QJsonValue(0)), QStringLiteral("второй"));
    EXPECT_EQ(expansions.ResolveText(QJsonValue(1)), QStringLiteral("inner"));
    // Inner item 2 is 7, which the two-item outer list cannot resolve; 5 lies past the inner list;
    // a boolean is neither text nor index.
    EXPECT_EQ(expansions.ResolveText(QJsonValue(2)), unresolved);
    EXPECT_EQ(expansions.ResolveText(QJsonValue(5)), unresolved);
    EXPECT_EQ(expansions.ResolveText(QJsonValue(true)), unresolved);
    expansions.Pop();
    expansions.Pop();
    // With both lists popped the stack is empty again, and numbers are unresolved as at the start.
    EXPECT_EQ(expansions.ResolveText(QJsonValue(1)), unresolved);
}

TEST(InterfaceFilePath, StaysInsideTheInterfaceFolder) {
    EXPECT_EQ(InterfaceFilePath(QStringLiteral("help.txt")), QStringLiteral("Interface/help.txt"));
    EXPECT_EQ(InterfaceFilePath(QStringLiteral("Тексты/Общие.bmp")),
              QStringLiteral("Interface/Тексты/Общие.bmp"));
    // Two dots inside a name are accepted. Empty names, absolute paths, share and drive paths, and
    // paths whose parent steps lead out are refused, with either slash.
    EXPECT_EQ(InterfaceFilePath(QStringLiteral("a..b.txt")), QStringLiteral("Interface/a..b.txt"));
    for (const char* refused : {"", "/etc/passwd", "\\\\server\\share", "..\\terminal.txt",
                                "sub/../../log.txt", "C:\\Windows\\win.ini", ".."})
        EXPECT_EQ(InterfaceFilePath(QString::fromUtf8(refused)), std::nullopt) << refused;
}

TEST(LoadInterfaceDescription, ReadsWindows1251AndRejectsBrokenFiles) {
    TempFolder folder;
    SimpleLog log;
    // The caption is written as narrow bytes through ToNarrow and must read back as the same
    // Cyrillic text.
    folder.WriteFile("Interface/interface.h",
                     TString(u"{\"Structure\": [{\"Caption\": \"Охрана\"}]}").ToNarrow());
    const auto description = LoadInterfaceDescription(QStringLiteral("Interface/interface.h"), log);
    ASSERT_TRUE(description);
    EXPECT_EQ((*description)[u"Structure"].toArray()[0].toObject()[u"Caption"].toString(),
              QStringLiteral("Охрана"));

    // Truncated JSON and a file never written both give no description, and the log file in the
    // folder must name each path.
    folder.WriteFile("Interface/broken.h", "{\"Structure\": [");
    EXPECT_EQ(LoadInterfaceDescription(QStringLiteral("Interface/broken.h"), log), std::nullopt);
    EXPECT_EQ(LoadInterfaceDescription(QStringLiteral("Interface/absent.h"), log), std::nullopt);
    const std::string written = folder.ReadFile("log.txt");
    EXPECT_NE(written.find("Interface/broken.h"), std::string::npos);
    EXPECT_NE(written.find("Interface/absent.h"), std::string::npos);
}

} // namespace
