#pragma once
// The device types, in the order of the device-type list. This is the one place these facts are
// written: the program reads the table below, and scripts/make-interface-data and
// scripts/check-interface-data parse its rows, so keep each row on one line in this form.

#include <array>
#include <string_view>

struct DeviceTypeRow {
    std::u16string_view name;
    // The code the interface description filters by and the factory settings are named after.
    int hardwareCode;
    // Further hardware versions that identify this type; unused places hold 0.
    std::array<int, 3> alsoReportedAs;
};

// clang-format off
inline constexpr DeviceTypeRow deviceTypeTable[] = {
    {u"Не известно", 0,   {}},
    {u"Korvan K1",   406, {}},
    {u"Korvan K2",   412, {401, 402, 411}},
    {u"Korvan K3",   403, {}},
    {u"Korvan K4",   414, {}},
};
// clang-format on

inline constexpr int deviceTypeCount = static_cast<int>(std::size(deviceTypeTable));

// Index of the type with this hardware version; 0 ("Не известно") for any other.
constexpr int DeviceTypeIndexOfHardware(int hardwareVersion) {
    for (int index = 1; index < deviceTypeCount; ++index) {
        const DeviceTypeRow& row = deviceTypeTable[index];
        if (hardwareVersion == row.hardwareCode)
            return index;
        for (int other : row.alsoReportedAs)
            if (other != 0 && hardwareVersion == other)
                return index;
    }
    return 0;
}

// Hardware code of the type at this index; 0 for "Не известно" and indices outside the list.
constexpr int HardwareCodeOfDeviceType(int index) {
    return index > 0 && index < deviceTypeCount ? deviceTypeTable[index].hardwareCode : 0;
}
