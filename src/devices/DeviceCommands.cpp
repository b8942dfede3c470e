/*
 * Wires the main page's command buttons to commands sent on the session's active port; each
 * handler does nothing when no port is active. The guard direction follows the button's caption.
 * The two key buttons share one handler, which tells them apart by the sender. The login reset
 * asks for confirmation first.
 */
#include "devices/DeviceCommands.h"

#include "session/CPort.h"
#include "session/DeviceSession.h"
#include "session/Questions.h"

#include <QPushButton>

DeviceCommands::DeviceCommands(const DeviceCommandButtons& buttons, DeviceSession& session,
                               Questions& questions, QObject* parent)
    : QObject(parent), buttons(buttons), session(session), questions(questions) {
    connect(buttons.guard, &QPushButton::clicked, this, [this] { Button2Click(); });
    for (QPushButton* key : {buttons.clearKeys, buttons.addKey})
        connect(key, &QPushButton::clicked, this, [this, key] { Button3Click(key); });
    connect(buttons.resetLogin, &QPushButton::clicked, this, [this] { Button11Click(); });
}

void DeviceCommands::Button2Click() {
    CPort* port = session.ActivePort();
    if (!port)
        return;
    // Only the caption "Включить" sends " #S0=1"; any other caption sends " #S0=0".
    const bool switchOn = buttons.guard->text() == QStringLiteral("Включить");
    port->Enqueue(TString(switchOn ? u" #S0=1" : u" #S0=0"), true, true);
}

void DeviceCommands::Button3Click(QObject* sender) {
    CPort* port = session.ActivePort();
    if (!port)
        return;
    if (sender == buttons.clearKeys)
        port->Enqueue(TString(u" TMCLR"), true, true);
    else if (sender == buttons.addKey)
        port->Enqueue(TString(u" TMSET"), true, true);
}

void DeviceCommands::Button11Click() {
    // Checking for a port first means the question is never shown without a session.
    if (!session.ActivePort())
        return;
    const bool confirmed = questions.Question(
        QStringLiteral("Предупреждение"),
        QStringLiteral(
            "При сбросе логина вполняется отвязывание устройства от личного кабинета "
            "веб сервиса. Потребуется его заново добавить в личный кабинет. Вы уверены?"));
    // The session may have ended while the question was open.
    if (CPort* port = session.ActivePort(); confirmed && port)
        port->SendText(TString(u"Сброс логина"));
}
