#pragma once
// Group "GSM": registration state, operator and signal level.
#include "ui/GroupFrame.h"

class QLabel;
class QProgressBar;

class GsmGroup : public GroupFrame {
    Q_OBJECT

public:
    explicit GsmGroup(QWidget* page);

    QLabel* StateLabel() const { return stateLabel; }
    QLabel* OperatorLabel() const { return operatorLabel; }
    // Range 0 to 31.
    QProgressBar* SignalBar() const { return signalBar; }

private:
    QLabel* stateLabel;
    QLabel* operatorLabel;
    QProgressBar* signalBar;
};
