/*
 * Builds the "Охрана" group: a state label that starts as "выкл", and the guard button anchored to
 * its left, top and right edges.
 */
#include "ui/GuardGroup.h"

#include "qtsupport/Anchoring.h"
#include "qtsupport/Controls.h"

#include <QLabel>
#include <QPushButton>

using namespace Controls;

GuardGroup::GuardGroup(QWidget* page) : GroupFrame(page) {
    SetUpGroup(this, QStringLiteral("Охрана"), QRect(11, 244, 215, 92));
    RowCaption(this, QStringLiteral("Состояние:"), 24);
    stateLabel = ValueLabel(this, QStringLiteral("выкл"), QRect(82, 24, 127, 16));
    guardButton = Button(this, QStringLiteral("Включить"), QRect(24, 51, 169, 25));
    Anchor(guardButton, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge);
}
