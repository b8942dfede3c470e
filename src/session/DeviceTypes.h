#pragma once
// The entries of the device-type list and the mapping from the device's hardware version.
#include "support/TString.h"

#include <QStringList>

#include <cstdint>

// "Не известно", then "Korvan K1" to "Korvan K4", in list order.
QStringList DeviceTypeNames();

// Index into the device-type list for a hardware version given as decimal text; 0 when unknown.
int DeviceTypeFromHardware(const TString& hardwareVersion);

// The device-type list entry for a hardware version ("Не известно" when unknown).
QString DeviceTypeName(int32_t hardwareVersion);
