#pragma once
// The single commands of the main page: guard on and off, clearing and adding touch-memory keys,
// and the login reset. None waits for its result: the guard state comes back through the status
// poll, the other replies appear in the terminal.
#include <QObject>

class DeviceSession;
class QPushButton;
class Questions;

struct DeviceCommandButtons {
    QPushButton* guard = nullptr;      // "Включить" / "Выключить"
    QPushButton* clearKeys = nullptr;  // "Очистка памяти"
    QPushButton* addKey = nullptr;     // "Добавление"
    QPushButton* resetLogin = nullptr; // "Сброс логина"
};

class DeviceCommands : public QObject {
    Q_OBJECT

public:
    // Connects the buttons' clicks to the handlers below.
    DeviceCommands(const DeviceCommandButtons& buttons, DeviceSession& session,
                   Questions& questions, QObject* parent = nullptr);

    void Button2Click();                // guard
    void Button3Click(QObject* sender); // both key buttons, told apart by the sender
    void Button11Click();               // login reset

private:
    DeviceCommandButtons buttons;
    DeviceSession& session;
    Questions& questions;
};
