/*
 * Keeps a table of assignment units keyed by parameter number: zones 45–54, special zones 55–57,
 * users 20–29 and thermometers 318–327. Each unit's line edit text names its devices.
 * ApplyUnitToRows turns those tokens into rows and writes the unit's name in its column.
 * UnitParameterEdited, Assign and RemoveDeviceFromUnits rewrite the edit texts so that a device
 * stays in one unit per column, marking each changed parameter. The table is filled on the first
 * RefreshUnitTable; before that, Find returns nothing, so Choices offers only " не назначено" and
 * edits are ignored.
 */
#include "devices/RadioUnits.h"

#include "config/ParameterModel.h"
#include "qtsupport/QtText.h"

#include <QLineEdit>

#include <algorithm>
#include <functional>

namespace {

constexpr int32_t ZoneColumn = static_cast<int32_t>(RadioColumn::Zone);
constexpr int32_t UserColumn = static_cast<int32_t>(RadioColumn::User);
constexpr int32_t ThermometerColumn = static_cast<int32_t>(RadioColumn::Thermometer);

constexpr int32_t FirstZone = 45;
constexpr int32_t FirstUserDevices = 20;
constexpr int32_t FirstThermometer = 318;
constexpr int32_t NumberedUnits = 10;

const char16_t* const SpecialZones[] = {u"Тревожная кнопка", u"Постановка на охрану",
                                        u"Снятие с охраны"};

// "Радиозона  1" … "Радиозона  9" with two blanks, so they line up with "Радиозона 10".
TString NumberedName(const char16_t* word, int32_t n) {
    return TString(word) + (n < 10 ? u"  " : u" ") + n;
}

bool StartsWithDigit(const TString& token) {
    return !token.IsEmpty() && token[0] >= u'0' && token[0] <= u'9';
}

// Removes every token the predicate picks together with the one blank that follows it.
TString WithoutTokens(const TString& text, const std::function<bool(const TString&)>& picked) {
    const std::u16string& source = text.Str();
    std::u16string kept;
    size_t at = 0;
    while (at < source.size()) {
        // Blanks are copied as they are, so only a picked token and the one blank after it vanish.
        // Example: picking "b" in "a b c" gives "a c". Picking "c" gives "a b ", because a removed
        // last token leaves the blank before it.
        if (source[at] == u' ') {
            kept += source[at++];
            continue;
        }
        const size_t end = std::min(source.find(u' ', at), source.size());
        const bool removed = picked(TString(source.substr(at, end - at)));
        if (!removed)
            kept.append(source, at, end - at);
        at = removed && end < source.size() ? end + 1 : end;
    }
    return TString(kept);
}

// Puts one blank between tokens and none at the ends; an empty vector gives empty text.
TString Joined(const std::vector<TString>& tokens) {
    TString text;
    for (const TString& token : tokens)
        text += text.IsEmpty() ? token : TString(u" ") + token;
    return text;
}

} // namespace

// Leading, repeated and trailing blanks are skipped, and a repeated token keeps only its first
// place. Example: " b a  b" gives {"b", "a"}.
std::vector<TString> DistinctTokens(const TString& text) {
    std::vector<TString> tokens;
    const std::u16string& source = text.Str();
    for (size_t at = source.find_first_not_of(u' '); at != std::u16string::npos;
         at = source.find_first_not_of(u' ', at)) {
        const size_t end = std::min(source.find(u' ', at), source.size());
        TString token(source.substr(at, end - at));
        if (std::find(tokens.begin(), tokens.end(), token) == tokens.end())
            tokens.push_back(std::move(token));
        at = end;
    }
    return tokens;
}

RadioUnits::RadioUnits(ParameterModel& parameters, RadioDeviceList& rows)
    : parameters(parameters), rows(rows) {}

const Unit* RadioUnits::Find(int32_t number) const {
    const auto found = table.find(number);
    return found == table.end() ? nullptr : &found->second;
}

// The table is filled only once, so user names are those read here; a user renamed later keeps the
// name taken at fill time.
void RadioUnits::FillTable() {
    for (int32_t n = 1; n <= NumberedUnits; ++n)
        table[FirstZone + n - 1] = Unit{-1, ZoneColumn, NumberedName(u"Радиозона", n), TString()};
    int32_t special = FirstZone + NumberedUnits;
    for (const char16_t* name : SpecialZones)
        table[special++] = Unit{-1, ZoneColumn, TString(name), TString()};
    for (int32_t user = 0; user < NumberedUnits; ++user) {
        // A user without a name still needs one in the menus and the list.
        TString name = ParameterText(user);
        // A name of blanks alone counts as empty; user 0 then becomes "Пользователь 1".
        if (ToQString(name).trimmed().isEmpty())
            name = TString(u"Пользователь ") + (user + 1);
        table[FirstUserDevices + user] = Unit{user, UserColumn, name, TString()};
    }
    for (int32_t n = 1; n <= NumberedUnits; ++n)
        table[FirstThermometer + n - 1] =
            Unit{-1, ThermometerColumn, NumberedName(u"Термометр", n), TString(u"%")};
}

void RadioUnits::RefreshUnitTable() {
    if (table.empty())
        FillTable();
    for (const auto& [number, unit] : table)
        ApplyUnitToRows(number, unit);
}

bool RadioUnits::IsDeviceToken(const Unit& unit, const TString& token) const {
    // Zones and users take "0" or any other token that starts with a digit as "no device".
    return unit.marker.IsEmpty() ? !StartsWithDigit(token) : token != TString(u"0");
}

// The row caption is marker + token + marker, so thermometer token "7" fills row "%7%". Rows that
// are missing are added. Rows no longer listed are not cleared here.
void RadioUnits::ApplyUnitToRows(int32_t number, const Unit& unit) {
    for (const TString& token : DistinctTokens(ParameterText(number))) {
        if (IsDeviceToken(unit, token))
            RadioDeviceList::SetSubItem(rows.FindOrAddRow(unit.marker + token + unit.marker),
                                        unit.column, unit.name);
    }
}

void RadioUnits::UnitParameterEdited(int32_t number) {
    const Unit* unit = Find(number);
    if (!unit)
        return;
    // Blanks the column on every row showing this unit's name, so rows dropped from the new text
    // lose it before the text is reapplied.
    for (int at = 0; at < rows.RowCount(); ++at)
        if (RadioDeviceList::SubItem(rows.Row(at), unit->column) == unit->name)
            RadioDeviceList::SetSubItem(rows.Row(at), unit->column, TString());
    ApplyUnitToRows(number, *unit);

    std::vector<TString> devices = DistinctTokens(ParameterText(number));
    std::erase_if(devices, [&](const TString& token) { return !IsDeviceToken(*unit, token); });
    // A thermometer slot left without a device says so with "0", also one that was empty.
    const TString none = unit->marker.IsEmpty() ? TString() : TString(u"0");
    for (const auto& [otherNumber, other] : table) {
        if (otherNumber == number || other.column != unit->column)
            continue;
        const std::vector<TString> listed = DistinctTokens(ParameterText(otherNumber));
        std::vector<TString> left = listed;
        std::erase_if(left, [&](const TString& token) {
            return std::find(devices.begin(), devices.end(), token) != devices.end();
        });
        // A parameter is rewritten when it lost a token, or when a thermometer slot ends up empty
        // and gets "0". Example: slot 318 holds "7" and 319 is edited to "7", so 318 becomes "0".
        // An emptied zone text stays empty.
        if (left.size() != listed.size() || (left.empty() && !none.IsEmpty()))
            ChangeParameterText(otherNumber, left.empty() ? none : Joined(left));
    }
}

// Only units whose edit exists qualify. Example: zoneLimit 50 offers zones 45–50 and never the
// special zones 55–57. Equal names are ordered by number, and the empty number of " не назначено"
// comes before any number.
std::vector<UnitChoice> RadioUnits::Choices(int32_t column, int32_t zoneLimit) const {
    std::vector<UnitChoice> choices{{TString(notAssignedText), std::nullopt}};
    for (const auto& [number, unit] : table)
        if (unit.column == column && Edit(number) && (column != ZoneColumn || number <= zoneLimit))
            choices.push_back({unit.name, number});
    std::sort(choices.begin(), choices.end(), [](const UnitChoice& a, const UnitChoice& b) {
        return a.name < b.name || (a.name == b.name && a.number < b.number);
    });
    return choices;
}

void RadioUnits::Assign(QTreeWidgetItem* row, int32_t column, std::optional<int32_t> unitNumber) {
    // Read before the cell is overwritten, so an unassignment can find which unit the row showed.
    const TString old = RadioDeviceList::SubItem(row, column);
    const Unit* unit = unitNumber ? Find(*unitNumber) : nullptr;
    // Only a unit on the current pages can hold the device.
    if (unitNumber && (!unit || unit->column != column || !Edit(*unitNumber)))
        return;
    RadioDeviceList::SetSubItem(row, column, unit ? unit->name : TString());
    // An unassignment concerns the unit the row showed; all units of a column share a marker.
    const Unit* shown = unit;
    // Takes a unit of the column whose name equals the old cell text. When the row showed nothing,
    // only the cleared cell remains.
    for (const auto& [number, other] : table)
        if (!shown && other.column == column && other.name == old)
            shown = &other;
    if (!shown)
        return;
    const bool thermometer = !shown->marker.IsEmpty();
    // Thermometer parameters hold the bare number, while zone and user parameters hold the whole
    // caption.
    const TString device =
        thermometer ? RadioDeviceList::DeviceNumberText(row) : RadioDeviceList::Caption(row);
    // The device leaves every unit of the column, the target included, so the append below never
    // duplicates it. A thermometer slot that held it becomes "0".
    for (const auto& [number, other] : table) {
        if (other.column != column)
            continue;
        const TString text = ParameterText(number);
        if (thermometer)
            ChangeParameterText(number, text == device ? TString(u"0") : text);
        else
            ChangeParameterText(
                number, WithoutTokens(text, [&](const TString& token) { return token == device; }));
    }
    if (!unit)
        return;
    const TString text = ParameterText(*unitNumber);
    if (!thermometer) {
        // An empty text gains a leading blank here, which DistinctTokens skips.
        ChangeParameterText(*unitNumber, text + u" " + device);
    } else {
        // The slot's previous device loses its thermometer.
        if (!text.IsEmpty() && text != TString(u"0"))
            RadioDeviceList::SetSubItem(rows.FindOrAddRow(unit->marker + text + unit->marker),
                                        column, TString());
        ChangeParameterText(*unitNumber, device);
    }
}

// Thermometer slots equal to the number become "0". A zone or user token goes when its inner text
// is the number.
void RadioUnits::RemoveDeviceFromUnits(int32_t deviceNumber) {
    const TString device(deviceNumber);
    for (const auto& [number, unit] : table) {
        const TString text = ParameterText(number);
        if (!unit.marker.IsEmpty())
            ChangeParameterText(number, text == device ? TString(u"0") : text);
        else
            ChangeParameterText(number, WithoutTokens(text, [&](const TString& token) {
                                    return InnerText(token) == device;
                                }));
    }
}

// Null when the parameter is absent or its control is not a QLineEdit; callers treat such units as
// off the current pages.
QLineEdit* RadioUnits::Edit(int32_t number) const {
    const Parameter* parameter = parameters.FindParameter(number);
    return parameter ? qobject_cast<QLineEdit*>(parameter->control) : nullptr;
}

TString RadioUnits::ParameterText(int32_t number) const {
    const QLineEdit* edit = Edit(number);
    return edit ? ToTString(edit->text()) : TString();
}

void RadioUnits::ChangeParameterText(int32_t number, const TString& text) {
    QLineEdit* edit = Edit(number);
    // With no edit or the same text, nothing is marked, so reapplying a text never flags a
    // parameter.
    if (!edit || ToTString(edit->text()) == text)
        return;
    edit->setText(ToQString(text));
    // FindParameter cannot be null here, because Edit just found the same parameter.
    parameters.MarkChangedByUser(*parameters.FindParameter(number));
}
