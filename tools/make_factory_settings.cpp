// Writes the factory settings "Configs/<code>.set" of the four device types with the program's
// own settings file writer: it builds each type's real pages from "Interface/interface.h" in the
// working folder, puts the factory values below into their controls and writes them out.
// Usage: make-factory-settings OUTPUT_FOLDER   (run by scripts/make-factory-settings)
#include "config/InterfaceDescription.h"
#include "config/MessageSink.h"
#include "config/SettingsPages.h"
#include "files/SettingsFile.h"
#include "qtsupport/QtText.h"
#include "support/SimpleLog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <variant>

namespace {

constexpr int deviceTypeCount = 4;

// The factory state of one control: an edit's text, a list's item index or a check box.
using FactoryValue = std::variant<QString, int, bool>;

void Range(std::map<int32_t, FactoryValue>& values, int32_t first, int32_t last,
           const FactoryValue& value) {
    for (int32_t number = first; number <= last; ++number)
        values[number] = value;
}

// Controls not listed keep an empty edit, the first list item or an unchecked box, except phone
// lists ("NO": no number) and integer edits, which must be listed.
std::map<int32_t, FactoryValue> FactoryValues() {
    std::map<int32_t, FactoryValue> values{
        {102, 1},
        {103, 1},
        {154, 2},
        {160, 0},
        {287, 1},
        {120, true},
        {122, true},
        {123, true},
        {124, true},
        {125, true},
        {251, true},
        {110, QString("30")},
        {111, "30"},
        {112, "3"},
        {113, "0"},
        {114, "115"},
        {115, "2"},
        {153, "40"},
        {250, "0"},
        {288, "2"},
        {158, QStringLiteral("Объект")},
        {280, QStringLiteral("тревога")},
        {281, QStringLiteral("пожар")},
        {282, QStringLiteral("протечка")},
        {283, QStringLiteral("охрана поставлена")},
        {284, QStringLiteral("охрана снята")},
        {285, QStringLiteral("авария питание")},
        {286, QStringLiteral("температура")},
    };
    Range(values, 161, 169, 3); // only the first user has access
    Range(values, 318, 327, QString("0"));
    Range(values, 330, 339, QString("5"));
    Range(values, 340, 349, QString("35"));
    // Wired zones: each draws a list (kind "Охранная") and two check boxes (siren, SMS).
    for (int32_t number = 200; number < 224; ++number)
        values[number] = (number - 200) % 3 == 0 ? FactoryValue(1) : FactoryValue(true);
    return values;
}

class PrintedMessages : public MessageSink {
public:
    void ShowError(const QString& text, const QString& caption) override {
        std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
        failed = true;
    }
    bool failed = false;
};

bool Apply(const Parameter& parameter, const std::map<int32_t, FactoryValue>& values) {
    const auto listed = values.find(parameter.number);
    if (auto* edit = qobject_cast<QLineEdit*>(parameter.control)) {
        if (listed != values.end())
            edit->setText(std::get<QString>(listed->second));
        else if (parameter.special == SpecialKind::Phone)
            edit->setText(QStringLiteral("NO"));
        else if (parameter.special == SpecialKind::Integer)
            return false;
    } else if (auto* list = qobject_cast<QComboBox*>(parameter.control)) {
        list->setCurrentIndex(listed != values.end() ? std::get<int>(listed->second) : 0);
    } else if (auto* box = qobject_cast<QCheckBox*>(parameter.control)) {
        box->setChecked(listed != values.end() && std::get<bool>(listed->second));
    }
    return true;
}

bool WriteFactoryFile(SettingsPages& settings, int deviceTypeIndex, const QString& folder) {
    settings.LoadInterface(deviceTypeIndex, false);
    if (settings.BuiltTypeIndex() != deviceTypeIndex) {
        std::fprintf(stderr, "no pages for device type %d\n", deviceTypeIndex);
        return false;
    }
    const std::map<int32_t, FactoryValue> values = FactoryValues();
    for (const auto& [number, parameter] : settings.Parameters().Parameters()) {
        if (!Apply(parameter, values)) {
            std::fprintf(stderr, "integer parameter %d has no factory value\n", number);
            return false;
        }
    }
    const TString code = HardwareCodeOf(deviceTypeIndex);
    const std::string text = SettingsFileText(settings.Parameters(), code.ToInt());
    const TString path = ToTString(folder) + u"/" + code + u".set";
    return WriteWholeFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-factory-settings OUTPUT_FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    SimpleLog log;
    PrintedMessages messages;
    QWidget window;
    auto* pages = new QTabWidget(&window);
    pages->addTab(new QWidget, QStringLiteral("Главная"));
    pages->addTab(new QWidget, QStringLiteral("Радиоустройства"));
    SettingsPages settings(pages, &window, log, messages, {});
    for (int index = 1; index <= deviceTypeCount; ++index) {
        if (!WriteFactoryFile(settings, index, folder) || messages.failed)
            return 1;
    }
    return 0;
}
