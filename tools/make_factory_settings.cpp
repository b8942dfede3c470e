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
#include <initializer_list>
#include <map>
#include <utility>

namespace {

constexpr int deviceTypeCount = 4;

// The factory state of one control as text: an edit's text, a list's item index in decimal, or
// "1" for a checked box.
using FactoryValue = QString;

const QString Checked = QStringLiteral("1");

QString Item(int index) {
    return QString::number(index);
}

template <typename T> using Listed = std::initializer_list<std::pair<int32_t, T>>;

void Range(std::map<int32_t, FactoryValue>& values, int32_t first, int32_t last,
           const FactoryValue& value) {
    for (int32_t number = first; number <= last; ++number)
        values[number] = value;
}

// Controls not listed keep an empty edit, the first list item or an unchecked box, except phone
// lists ("NO": no number) and integer edits, which must be listed.
std::map<int32_t, FactoryValue> FactoryValues() {
    std::map<int32_t, FactoryValue> values;
    // Power control "Сеть 220 В", output 1 "Сирена", three call attempts, volume "Средне".
    for (const auto& [number, item] : Listed<int>{{102, 1}, {103, 1}, {154, 2}, {287, 1}})
        values[number] = Item(item);
    // Sounds, power control, SMS on arming, LED, case tamper, radio device supervision.
    for (int32_t number : {120, 122, 123, 124, 125, 251})
        values[number] = Checked;
    // Delays, limits and repeats; the object's name in SMS; the voice messages.
    const Listed<const char16_t*> texts = {{110, u"30"},
                                           {111, u"30"},
                                           {112, u"3"},
                                           {113, u"0"},
                                           {114, u"115"},
                                           {115, u"2"},
                                           {153, u"40"},
                                           {250, u"0"},
                                           {288, u"2"},
                                           {158, u"Объект"},
                                           {280, u"тревога"},
                                           {281, u"пожар"},
                                           {282, u"протечка"},
                                           {283, u"охрана поставлена"},
                                           {284, u"охрана снята"},
                                           {285, u"авария питание"},
                                           {286, u"температура"}};
    for (const auto& [number, text] : texts)
        values[number] = QString::fromUtf16(text);
    values[160] = Item(0);                         // the first user has full access,
    Range(values, 161, 169, Item(3));              // the others none
    Range(values, 318, 327, QStringLiteral("0"));  // no thermometers assigned
    Range(values, 330, 339, QStringLiteral("5"));  // lower temperature limits
    Range(values, 340, 349, QStringLiteral("35")); // upper temperature limits
    // Wired zones: each draws a list (kind "Охранная") and two check boxes (siren, SMS).
    for (int32_t number = 200; number < 224; ++number)
        values[number] = (number - 200) % 3 == 0 ? Item(1) : Checked;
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
            edit->setText(listed->second);
        else if (parameter.special == SpecialKind::Phone)
            edit->setText(QStringLiteral("NO"));
        else if (parameter.special == SpecialKind::Integer)
            return false;
    } else if (auto* list = qobject_cast<QComboBox*>(parameter.control)) {
        list->setCurrentIndex(listed != values.end() ? listed->second.toInt() : 0);
    } else if (auto* box = qobject_cast<QCheckBox*>(parameter.control)) {
        box->setChecked(listed != values.end() && listed->second == Checked);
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
