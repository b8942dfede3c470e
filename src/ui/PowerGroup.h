/*
 * Declares the power group, which exposes its voltage and source labels so their texts can be set
 * from outside.
 */
#pragma once
// Group "Питание": supply voltage and source.
#include "ui/GroupFrame.h"

class QLabel;

class PowerGroup : public GroupFrame {
    Q_OBJECT

public:
    explicit PowerGroup(QWidget* page);

    QLabel* VoltageLabel() const { return voltageLabel; }
    QLabel* SourceLabel() const { return sourceLabel; }

private:
    QLabel* voltageLabel;
    QLabel* sourceLabel;
};
