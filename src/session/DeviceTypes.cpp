#include "session/DeviceTypes.h"

QStringList DeviceTypeNames() {
    return {QStringLiteral("Не известно"), QStringLiteral("Korvan K1"), QStringLiteral("Korvan K2"),
            QStringLiteral("Korvan K3"), QStringLiteral("Korvan K4")};
}

int DeviceTypeFromHardware(const TString& hardwareVersion) {
    switch (hardwareVersion.ToInt()) {
    case 406:
        return 1;
    case 401:
    case 402:
    case 411:
    case 412:
        return 2;
    case 403:
        return 3;
    case 414:
        return 4;
    default:
        return 0;
    }
}
