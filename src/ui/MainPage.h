#pragma once
// The page "Главная": the device's status groups, the upload group and the terminal.
#include <QWidget>

class ConnectionGroup;
class GsmGroup;
class GuardGroup;
class KeysGroup;
class PowerGroup;
class SettingsGroup;
class TerminalGroup;
class UpdateGroup;

class MainPage : public QWidget {
    Q_OBJECT

public:
    // The page is built at its design size; anchored groups follow when the page is resized.
    MainPage(QWidget* parent, QSize designSize);

    ConnectionGroup& Connection() const { return *connection; }
    GsmGroup& Gsm() const { return *gsm; }
    PowerGroup& Power() const { return *power; }
    GuardGroup& Guard() const { return *guard; }
    KeysGroup& Keys() const { return *keys; }
    SettingsGroup& Settings() const { return *settings; }
    UpdateGroup& Update() const { return *update; }
    TerminalGroup& Terminal() const { return *terminal; }

private:
    ConnectionGroup* connection;
    GsmGroup* gsm;
    PowerGroup* power;
    GuardGroup* guard;
    KeysGroup* keys;
    SettingsGroup* settings;
    UpdateGroup* update;
    TerminalGroup* terminal;
};
