/*
 * Keeps the parameters in a map by number, with a second index from each control to its number;
 * Register fills both, drawing numbers from the list set beforehand. Register, the mark setters
 * and SetConfirmed write the flags, and every write of the modified flag emits ModifiedChanged.
 * Clear empties the map, the index and the number list, then resets the origin. The free functions
 * convert between a control's current value and device text according to the parameter's kind,
 * special kind, offset and, for lists, value table.
 */
#include "config/ParameterModel.h"

#include "qtsupport/QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

namespace {

std::optional<int32_t> Decimal(const QString& text) {
    bool ok = false;
    // " 12 " gives 12; "", "12a" and a number beyond the int range give none.
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int32_t>(value) : std::nullopt;
}

// Text that is not a decimal number counts as 0 for lists and check boxes.
int32_t DecimalValue(const QString& text) {
    return Decimal(text).value_or(0);
}

int32_t DecimalValue(const TString& text) {
    return DecimalValue(ToQString(text));
}

} // namespace

void NumberSource::Set(std::vector<int32_t> list) {
    numbers = std::move(list);
    // A new list starts again from its first number.
    cursor = 0;
}

std::optional<int32_t> NumberSource::Next() {
    // Once every number is used, each call returns none.
    if (Remaining() <= 0)
        return std::nullopt;
    return numbers[static_cast<size_t>(cursor++)];
}

std::optional<int32_t> ParameterModel::RegisterEdit(QLineEdit* control, SpecialKind special,
                                                    std::optional<EditLimits> limits) {
    // Without limits, minimum, maximum and offset are all 0.
    const EditLimits shown = limits.value_or(EditLimits{});
    Parameter parameter;
    parameter.kind = ParameterKind::Edit;
    parameter.special = special;
    parameter.minimum = shown.minimum;
    parameter.maximum = shown.maximum;
    parameter.offset = shown.offset;
    parameter.control = control;
    return Register(std::move(parameter));
}

std::optional<int32_t> ParameterModel::RegisterCombo(QComboBox* control,
                                                     std::vector<int32_t> values) {
    Parameter parameter;
    parameter.kind = ParameterKind::Combo;
    parameter.control = control;
    parameter.values = std::move(values);
    return Register(std::move(parameter));
}

std::optional<int32_t> ParameterModel::RegisterCheck(QCheckBox* control) {
    Parameter parameter;
    parameter.kind = ParameterKind::Check;
    parameter.control = control;
    return Register(std::move(parameter));
}

std::optional<int32_t> ParameterModel::Register(Parameter parameter) {
    const std::optional<int32_t> number = numberSource.Next();
    // An exhausted list stores nothing, so the control gets no index entry either.
    if (!number)
        return std::nullopt;
    parameter.number = *number;
    // A new parameter counts as modified, so the next write sends it until SetConfirmed clears the
    // flag.
    parameter.modified = true;
    // Taken before the move, which leaves the parameter in the map.
    const QWidget* control = parameter.control;
    parameters[*number] = std::move(parameter);
    controls[control] = *number;
    emit ModifiedChanged(*number);
    return number;
}

Parameter* ParameterModel::FindParameter(int32_t number) {
    const auto found = parameters.find(number);
    return found == parameters.end() ? nullptr : &found->second;
}

const Parameter* ParameterModel::FindParameter(int32_t number) const {
    const auto found = parameters.find(number);
    return found == parameters.end() ? nullptr : &found->second;
}

std::optional<int32_t> ParameterModel::NumberOf(const QWidget* control) const {
    const auto found = controls.find(control);
    if (found == controls.end())
        return std::nullopt;
    return found->second;
}

void ParameterModel::MarkModified(const QWidget* control) {
    const std::optional<int32_t> number = NumberOf(control);
    // A control that was never registered is ignored.
    if (!number)
        return;
    if (Parameter* parameter = FindParameter(*number))
        MarkChangedByUser(*parameter);
}

void ParameterModel::MarkChangedByUser(Parameter& parameter) {
    parameter.changedByUser = true;
    SetModified(parameter, true);
}

void ParameterModel::SetModified(Parameter& parameter, bool modified) {
    parameter.modified = modified;
    emit ModifiedChanged(parameter.number);
}

void ParameterModel::SetConfirmed(Parameter& parameter, const TString& deviceText) {
    parameter.confirmed = deviceText;
    // A confirmed value is no longer the user's change, so it drops out of UserChangeCount.
    parameter.changedByUser = false;
    SetModified(parameter, false);
}

void ParameterModel::ForgetUserChanges() {
    for (auto& [number, parameter] : parameters)
        parameter.changedByUser = false;
}

int ParameterModel::ModifiedCount() const {
    return static_cast<int>(std::count_if(parameters.begin(), parameters.end(),
                                          [](const auto& entry) { return entry.second.modified; }));
}

int ParameterModel::UserChangeCount() const {
    return static_cast<int>(
        std::count_if(parameters.begin(), parameters.end(), [](const auto& entry) {
            // Only user changes not yet sent or confirmed are counted.
            return entry.second.modified && entry.second.changedByUser;
        }));
}

void ParameterModel::SetOrigin(ValuesOrigin from) {
    origin = std::move(from);
    emit OriginChanged();
}

void ParameterModel::Clear() {
    parameters.clear();
    // The controls are being destroyed; a new control at a recycled address must not inherit
    // an old association.
    controls.clear();
    numberSource.Set({});
    // Cleared comes before OriginChanged, so its listeners run while the origin still names the
    // old values.
    emit Cleared();
    SetOrigin({});
}

int32_t ComboValue(const Parameter& parameter) {
    const int index = static_cast<const QComboBox*>(parameter.control)->currentIndex();
    const auto& values = parameter.values;
    // No selection, or a value list shorter than the item list: the index is the value.
    if (index >= 0 && static_cast<size_t>(index) < values.size())
        return values[static_cast<size_t>(index)];
    return index;
}

void SetComboValue(const Parameter& parameter, int32_t value) {
    const auto& values = parameter.values;
    int32_t index = value;
    // With values {10, 20}, value 20 selects item 1. A value not in the table is used as the index
    // itself, and an index past the last item clears the selection.
    const auto found = std::find(values.begin(), values.end(), value);
    if (found != values.end())
        index = static_cast<int32_t>(found - values.begin());
    auto* combo = static_cast<QComboBox*>(parameter.control);
    combo->setCurrentIndex(index < combo->count() ? index : -1);
}

QString Caption(const Parameter& parameter) {
    if (const auto* box = qobject_cast<const QCheckBox*>(parameter.control))
        return box->text();
    const QString name = parameter.control ? parameter.control->accessibleName() : QString();
    // With neither a check box text nor an accessible name, the caption is the numbered text.
    return name.isEmpty() ? QStringLiteral("параметр %1").arg(parameter.number) : name;
}

bool HoldsValue(const Parameter& parameter) {
    // Lists, check boxes and edits other than Integer edits always hold a value.
    if (parameter.kind != ParameterKind::Edit || parameter.special != SpecialKind::Integer)
        return true;
    return Decimal(static_cast<const QLineEdit*>(parameter.control)->text()).has_value();
}

TString DeviceText(const Parameter& parameter) {
    switch (parameter.kind) {
    case ParameterKind::Combo:
        return TString(ComboValue(parameter));
    case ParameterKind::Check:
        // A check box sends "1" when checked, "0" otherwise.
        return TString(static_cast<const QCheckBox*>(parameter.control)->isChecked() ? u"1" : u"0");
    case ParameterKind::Edit:
        break;
    }
    const QString text = static_cast<const QLineEdit*>(parameter.control)->text();
    if (parameter.special == SpecialKind::Integer)
        return TString(DecimalValue(text) + parameter.offset);
    return ToTString(text);
}

void ApplyDeviceText(const Parameter& parameter, const TString& text) {
    switch (parameter.kind) {
    case ParameterKind::Combo:
        // Text that is not a decimal number selects the value 0.
        SetComboValue(parameter, DecimalValue(text));
        return;
    case ParameterKind::Check:
        static_cast<QCheckBox*>(parameter.control)->setChecked(DecimalValue(text) != 0);
        return;
    case ParameterKind::Edit:
        break;
    }
    auto* edit = static_cast<QLineEdit*>(parameter.control);
    // Read as the C function atol reads it: "30s" is 30.
    if (parameter.special == SpecialKind::Integer)
        edit->setText(QString::number(int64_t{text.ToInt()} - parameter.offset));
    else
        edit->setText(ToQString(text));
}
