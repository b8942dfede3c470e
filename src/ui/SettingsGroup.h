/*
 * Exposes both buttons through getters for other code to connect; the group's own code reacts to
 * no click.
 */
#pragma once
// Group "Настройки": factory settings and the login reset.
#include "ui/GroupFrame.h"

class QPushButton;

class SettingsGroup : public GroupFrame {
    Q_OBJECT

public:
    explicit SettingsGroup(QWidget* page);

    QPushButton* FactorySettingsButton() const { return factorySettingsButton; }
    QPushButton* LoginResetButton() const { return loginResetButton; }

private:
    QPushButton* factorySettingsButton;
    QPushButton* loginResetButton;
};
