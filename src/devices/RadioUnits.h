#pragma once
// The assignment targets of radio devices: radio zones, users and thermometer slots, each one a
// configuration parameter whose text lists the devices assigned to it (zones and users: row
// captions separated by blanks; thermometers: one device number, "0" for none). The list's zone,
// user and thermometer columns are filled from these texts, and every change keeps a device in
// at most one unit per column.
#include "devices/RadioDeviceList.h"
#include "support/TString.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

class ParameterModel;
class QLineEdit;

struct Unit {
    int32_t index = 0;  // user number 0..9 for user units, −1 for the others
    int32_t column = 0; // sub-item of the list: 1 zone, 2 user, 3 thermometer
    TString name;       // shown in that column and in the assignment menu
    TString marker;     // "%" around a thermometer's number in its row caption
};

using UnitTable = std::unordered_map<int32_t, Unit>;

// The distinct runs of characters other than " ", in their order.
std::vector<TString> DistinctTokens(const TString& text);

// An entry of the assignment menu: a unit, or none (" не назначено").
struct UnitChoice {
    TString name;
    std::optional<int32_t> number;
};

inline constexpr char16_t notAssignedText[] = u" не назначено";

class RadioUnits {
public:
    RadioUnits(ParameterModel& parameters, RadioDeviceList& rows);

    const UnitTable& Table() const { return table; }
    const Unit* Find(int32_t number) const;

    // Fills the table the first time, then fills the rows from every unit's parameter.
    void RefreshUnitTable();
    void ApplyUnitToRows(int32_t number, const Unit& unit);
    // The user left the edit of a parameter; units only: its rows follow the new text, and the
    // devices it lists leave the other units of its column.
    void UnitParameterEdited(int32_t number);

    // The units of a column that are on the current pages, zone units only up to the zone limit,
    // and " не назначено", sorted by name.
    std::vector<UnitChoice> Choices(int32_t column, int32_t zoneLimit) const;
    // Assigns the row's device to the unit (none: unassigns it in the column).
    void Assign(QTreeWidgetItem* row, int32_t column, std::optional<int32_t> unitNumber);
    // Takes the device number out of every unit's parameter.
    void RemoveDeviceFromUnits(int32_t deviceNumber);

    // The text of a unit's parameter; empty when the pages have no edit for it.
    TString ParameterText(int32_t number) const;

private:
    void FillTable();
    QLineEdit* Edit(int32_t number) const;
    // Puts the text into the unit's edit and marks the parameter as changed by the user, when it
    // changes.
    void ChangeParameterText(int32_t number, const TString& text);
    bool IsDeviceToken(const Unit& unit, const TString& token) const;

    ParameterModel& parameters;
    RadioDeviceList& rows;
    UnitTable table;
};
