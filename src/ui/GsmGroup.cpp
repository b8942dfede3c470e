/*
 * Builds the "GSM" group at a fixed place: captions with state and operator labels, and a signal
 * bar whose maximum is passed as 31.
 */
#include "ui/GsmGroup.h"

#include "qtsupport/Controls.h"

#include <QLabel>
#include <QProgressBar>

using namespace Controls;

GsmGroup::GsmGroup(QWidget* page) : GroupFrame(page) {
    SetUpGroup(this, QStringLiteral("GSM"), QRect(11, 142, 215, 96));
    RowCaption(this, QStringLiteral("Состояние:"), 24);
    stateLabel = ValueLabel(this, QString(), QRect(117, 24, 92, 16));
    RowCaption(this, QStringLiteral("Оператор:"), 43);
    operatorLabel = ValueLabel(this, QString(), QRect(117, 43, 92, 16));
    RowCaption(this, QStringLiteral("Уровень сигнала"), 65);
    signalBar = ProgressBar(this, QRect(117, 62, 84, 20), 31);
}
