#pragma once
// Group "Подключение": the port, version, serial number and device type of the connected device.
#include "ui/GroupFrame.h"

class QComboBox;
class QLabel;
class QLineEdit;

class ConnectionGroup : public GroupFrame {
    Q_OBJECT

public:
    explicit ConnectionGroup(QWidget* page);

    QLabel* PortLabel() const { return portLabel; }
    QLabel* VersionLabel() const { return versionLabel; }
    QLineEdit* SerialNumberField() const { return serialNumberField; }
    // "Не известно", "Korvan K1" … "Korvan K4"; item 0 selected at start.
    QComboBox* DeviceTypeList() const { return deviceTypeList; }

private:
    QLabel* portLabel;
    QLabel* versionLabel;
    QLineEdit* serialNumberField;
    QComboBox* deviceTypeList;
};
