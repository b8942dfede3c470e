#pragma once
// The entries of the device-type list and the mapping from the device's hardware version.
#include "support/TString.h"

#include <QStringList>

// "Не известно", then "Korvan K1" to "Korvan K4", in list order.
QStringList DeviceTypeNames();

// Index into the device-type list for a hardware version given as decimal text; 0 when unknown.
int DeviceTypeFromHardware(const TString& hardwareVersion);
