#pragma once
// Group "Ключи ТМ": clearing and adding touch-memory keys.
#include "ui/GroupFrame.h"

class QPushButton;

class KeysGroup : public GroupFrame {
    Q_OBJECT

public:
    explicit KeysGroup(QWidget* page);

    QPushButton* ClearButton() const { return clearButton; }
    QPushButton* AddButton() const { return addButton; }

private:
    QPushButton* clearButton;
    QPushButton* addButton;
};
