/*
 * Builds the yes/no question asked before writing firmware. It gives the file name and its size
 * grouped in the user's locale, then the device type, hardware version and serial number where
 * they are known, then the restart note, and last a warning when FirmwareFormMismatch returns
 * text.
 */
#include "ui/FirmwareQuestion.h"

#include "qtsupport/QtText.h"
#include "session/DeviceTypes.h"

#include <QLocale>

namespace {

QString DeviceText(const FirmwareTarget& target) {
    // An unknown type is left out: the hardware version says more.
    const int type = DeviceTypeFromHardware(TString(target.hardwareVersion));
    QStringList parts;
    if (type > 0)
        parts << DeviceTypeNames().value(type);
    // A version of -1, the default, is left out. If the type is unknown as well, the device line
    // is empty.
    if (target.hardwareVersion >= 0)
        parts << QStringLiteral("аппаратная версия %1").arg(target.hardwareVersion);
    QString text = parts.join(QStringLiteral(", "));
    if (!target.serialNumber.IsEmpty())
        text += QStringLiteral("\nСерийный номер: ") + ToQString(target.serialNumber);
    return text;
}

QString FormWarning(FirmwareForm form) {
    const TString mismatch = FirmwareFormMismatch(form);
    return mismatch.IsEmpty() ? QString() : QStringLiteral("\n\nВнимание! ") + ToQString(mismatch);
}

} // namespace

QString FirmwareQuestionText(const FirmwareTarget& target, FirmwareForm form) {
    return QStringLiteral(
               "Записать прошивку в устройство?\n\nФайл: %1 (%2 байт)\nУстройство: %3\n\n"
               "Устройство перезапустится.")
               .arg(target.fileName, QLocale().toString(static_cast<qlonglong>(target.fileSize)),
                    DeviceText(target)) +
           FormWarning(form);
}
