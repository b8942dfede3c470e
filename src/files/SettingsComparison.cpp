/*
 * Turns parameters into settings file entries of the form {"Value": number, member: value}, where
 * member is "Edit", "Combo" or "Check". An entry is built either from the control's current state
 * or from a text the device reported, and entries are compared member by member. CompareEntry is
 * the shared step: it builds the control's entry, compares only the member that the parameter's
 * kind uses, and on a mismatch records the captions and both values as the control would show
 * them. CompareWithDevice runs it over the model's parameters with entries made by DeviceEntry.
 * ShownValue and EntryFits let other readers show and check entries of the same shape.
 */
#include "files/SettingsComparison.h"

#include "qtsupport/QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>

#include <algorithm>

namespace {

const QString editMember = QStringLiteral("Edit");
const QString comboMember = QStringLiteral("Combo");
const QString checkMember = QStringLiteral("Check");

// The control's tab: its page is a child of the tab widget's stack.
QString PageCaption(const QWidget* control) {
    // Climbs from the control through its parents until a widget sits directly in the stack of a
    // QTabWidget; that widget is the tab page. The '&' mnemonic markers are stripped from the tab
    // text. A control outside any tab widget, or a null one, gets an empty caption.
    for (const QWidget* page = control; page && page->parentWidget(); page = page->parentWidget()) {
        const auto* stack = qobject_cast<const QStackedWidget*>(page->parentWidget());
        const auto* tabs = stack ? qobject_cast<const QTabWidget*>(stack->parentWidget()) : nullptr;
        if (tabs)
            return tabs->tabText(tabs->indexOf(const_cast<QWidget*>(page))).remove(u'&');
    }
    return {};
}

// The settings file member that holds the control's state.
const QString& MemberOf(const Parameter& parameter) {
    switch (parameter.kind) {
    case ParameterKind::Combo:
        return comboMember;
    case ParameterKind::Check:
        return checkMember;
    case ParameterKind::Edit:
        break;
    }
    // Edit is also the member for any kind value that the switch does not name.
    return editMember;
}

QJsonObject Entry(const Parameter& parameter, const QString& member, const QJsonValue& value) {
    return QJsonObject{{QStringLiteral("Value"), parameter.number}, {member, value}};
}

// The item SetComboValue selects for the device value.
int ComboIndex(const Parameter& parameter, int32_t value, int count) {
    const auto& values = parameter.values;
    const auto found = std::find(values.begin(), values.end(), value);
    // A value listed in parameter.values selects its position, and an unlisted one is taken as the
    // index itself. Example: with values {0, 5, 10}, value 10 gives 2. With no values and 4 items,
    // value 3 gives 3 and value 7 gives -1.
    const int index = found != values.end() ? static_cast<int>(found - values.begin()) : value;
    return index < count ? index : -1;
}

} // namespace

QJsonObject ControlEntry(const Parameter& parameter) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(parameter.control))
        return Entry(parameter, editMember, edit->text());
    if (const auto* list = qobject_cast<const QComboBox*>(parameter.control))
        return Entry(parameter, comboMember, list->currentIndex());
    const auto* box = qobject_cast<const QCheckBox*>(parameter.control);
    // Any other control, including a null one, is recorded as an unchecked box.
    return Entry(parameter, checkMember, box && box->isChecked());
}

QJsonObject DeviceEntry(const Parameter& parameter, const TString& deviceText) {
    // QString::toInt yields 0 for text that is not a whole number, so such text is read as value 0
    // for lists and as an unchecked box.
    const int32_t number = ToQString(deviceText).trimmed().toInt();
    switch (parameter.kind) {
    case ParameterKind::Combo:
        return Entry(parameter, comboMember,
                     ComboIndex(parameter, number,
                                static_cast<const QComboBox*>(parameter.control)->count()));
    case ParameterKind::Check:
        return Entry(parameter, checkMember, number != 0);
    case ParameterKind::Edit:
        break;
    }
    // Numbers are read as the C function atol reads them, as a read shows them.
    if (parameter.special == SpecialKind::Integer)
        return Entry(parameter, editMember,
                     QString::number(int64_t{deviceText.ToInt()} - parameter.offset));
    return Entry(parameter, editMember, ToQString(deviceText));
}

bool EntryFits(const Parameter& parameter, const QJsonObject& entry) {
    switch (parameter.kind) {
    case ParameterKind::Combo: {
        const QJsonValue index = entry[comboMember];
        // The index must be a JSON number with a whole value. 3.0 passes, while 2.5, or a number
        // outside the int range, converts to 0 and fails the comparison.
        return index.isDouble() && index.toDouble() == index.toInt();
    }
    case ParameterKind::Check:
        return entry[checkMember].isBool();
    case ParameterKind::Edit:
        break;
    }
    return entry[editMember].isString();
}

QString ShownValue(const Parameter& parameter, const QJsonObject& entry) {
    switch (parameter.kind) {
    case ParameterKind::Combo: {
        const auto* list = static_cast<const QComboBox*>(parameter.control);
        // A missing or non-numeric index reads as -1. Like an index past the last item, it shows
        // the not-selected placeholder.
        const int index = entry[comboMember].toInt(-1);
        return index >= 0 && index < list->count() ? list->itemText(index)
                                                   : QStringLiteral("(не выбрано)");
    }
    case ParameterKind::Check:
        return entry[checkMember].toBool() ? QStringLiteral("вкл") : QStringLiteral("выкл");
    case ParameterKind::Edit:
        break;
    }
    const QString text = entry[editMember].toString();
    return text.isEmpty() ? QStringLiteral("(пусто)") : text;
}

void CompareEntry(const Parameter& parameter, const QJsonObject& entry,
                  std::vector<SettingsDifference>& differences) {
    const QJsonObject shown = ControlEntry(parameter);
    const QString& member = MemberOf(parameter);
    // Only the kind's member is compared, so other members such as "Value" never count as a
    // difference. A list index stored as a JSON double equals the same integer taken from the
    // control.
    if (shown[member] == entry[member])
        return;
    // The stored entry is rebuilt from the number and this one member, so any other members of the
    // original entry are left out.
    differences.push_back({parameter.number, PageCaption(parameter.control), Caption(parameter),
                           ShownValue(parameter, shown), ShownValue(parameter, entry),
                           Entry(parameter, member, entry[member])});
}

SettingsComparison CompareWithDevice(const ParameterModel& model,
                                     const std::map<int32_t, TString>& deviceTexts) {
    SettingsComparison comparison;
    for (const auto& [number, parameter] : model.Parameters()) {
        const auto text = deviceTexts.find(number);
        // A parameter missing from deviceTexts is only counted. Texts for numbers that the model
        // lacks are never looked at.
        if (text == deviceTexts.end())
            ++comparison.unanswered;
        else
            CompareEntry(parameter, DeviceEntry(parameter, text->second), comparison.differences);
    }
    return comparison;
}
