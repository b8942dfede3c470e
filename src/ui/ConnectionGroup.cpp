/*
 * Builds the "Подключение" group on a page at fixed places: caption rows with value labels for the
 * port and version, a read-only serial number field, and a device type list filled from
 * DeviceTypeNames(). The session's views fill these controls later through the group's getters.
 */
#include "ui/ConnectionGroup.h"

#include "qtsupport/Controls.h"
#include "qtsupport/WheelWithFocus.h"
#include "session/DeviceTypes.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace Controls;

ConnectionGroup::ConnectionGroup(QWidget* page) : GroupFrame(page) {
    SetUpGroup(this, QStringLiteral("Подключение"), QRect(11, 8, 391, 128));
    RowCaption(this, QStringLiteral("Порт:"), 24);
    portLabel = ValueLabel(this, QString(), QRect(61, 24, 322, 16));
    RowCaption(this, QStringLiteral("Версия:"), 43);
    versionLabel = ValueLabel(this, QString(), QRect(61, 43, 322, 16));
    RowCaption(this, QStringLiteral("Серийный номер:"), 62);
    serialNumberField = ReadOnlyEdit(this, QRect(116, 59, 261, 21));
    RowCaption(this, QStringLiteral("Тип устройства:"), 89);
    deviceTypeList = ComboBox(this, QRect(116, 86, 99, 21), DeviceTypeNames());
    // Before any device is identified the list shows item 0. ConnectionView disables the list
    // while a session runs and enables it again when the session ends.
    deviceTypeList->setCurrentIndex(0);
    TakeWheelOnlyWithFocus(deviceTypeList);
}
