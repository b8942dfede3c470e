/*
 * Builds the "Ключи ТМ" group frame at its fixed place on the page, with two push buttons stacked
 * inside it.
 */
#include "ui/KeysGroup.h"

#include "qtsupport/Controls.h"

#include <QPushButton>

using namespace Controls;

KeysGroup::KeysGroup(QWidget* page) : GroupFrame(page) {
    SetUpGroup(this, QStringLiteral("Ключи ТМ"), QRect(232, 244, 170, 92));
    clearButton = Button(this, QStringLiteral("Очистка памяти"), QRect(12, 24, 149, 25));
    addButton = Button(this, QStringLiteral("Добавление"), QRect(12, 55, 149, 25));
}
