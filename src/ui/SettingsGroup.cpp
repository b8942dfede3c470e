/*
 * Lays out the "Настройки" group at its fixed place on the page and creates its two buttons,
 * stacked 31 pixels apart.
 */
#include "ui/SettingsGroup.h"

#include "qtsupport/Controls.h"

#include <QPushButton>

using namespace Controls;

SettingsGroup::SettingsGroup(QWidget* page) : GroupFrame(page) {
    SetUpGroup(this, QStringLiteral("Настройки"), QRect(232, 342, 170, 92));
    factorySettingsButton =
        Button(this, QStringLiteral("Заводские настройки"), QRect(12, 24, 149, 25));
    loginResetButton = Button(this, QStringLiteral("Сброс логина"), QRect(12, 55, 149, 25));
}
