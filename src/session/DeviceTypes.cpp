/*
 * Builds the device-type list from the shared table and maps hardware versions to indexes in it.
 */
#include "session/DeviceTypes.h"

#include "support/DeviceTypeTable.h"

QStringList DeviceTypeNames() {
    QStringList names;
    for (const DeviceTypeRow& row : deviceTypeTable)
        names << QString::fromUtf16(row.name.data(), static_cast<qsizetype>(row.name.size()));
    return names;
}

int DeviceTypeFromHardware(const TString& hardwareVersion) {
    return DeviceTypeIndexOfHardware(hardwareVersion.ToInt());
}

QString DeviceTypeName(int32_t hardwareVersion) {
    // QStringList::value yields an empty string for an index outside the list.
    return DeviceTypeNames().value(DeviceTypeIndexOfHardware(hardwareVersion));
}
