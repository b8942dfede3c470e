/*
 * Builds the "Питание" group frame with two captioned rows whose value labels start empty and are
 * set through the group's getters.
 */
#include "ui/PowerGroup.h"

#include "qtsupport/Controls.h"

#include <QLabel>

using namespace Controls;

PowerGroup::PowerGroup(QWidget* page) : GroupFrame(page) {
    SetUpGroup(this, QStringLiteral("Питание"), QRect(232, 142, 170, 96));
    RowCaption(this, QStringLiteral("Напряжение, В:"), 24);
    voltageLabel = ValueLabel(this, QString(), QRect(108, 24, 56, 16));
    RowCaption(this, QStringLiteral("Источник:"), 43);
    sourceLabel = ValueLabel(this, QString(), QRect(108, 43, 56, 16));
}
