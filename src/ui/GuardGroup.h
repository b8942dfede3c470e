#pragma once
// Group "Охрана": the guard state and the button that sets or clears the guard.
#include "ui/GroupFrame.h"

class QLabel;
class QPushButton;

class GuardGroup : public GroupFrame {
    Q_OBJECT

public:
    explicit GuardGroup(QWidget* page);

    QLabel* StateLabel() const { return stateLabel; }
    QPushButton* GuardButton() const { return guardButton; }

private:
    QLabel* stateLabel;
    QPushButton* guardButton;
};
