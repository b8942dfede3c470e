/*
 * Wires a terminal group to a session: a typed command goes on the active port's queue with await
 * and echo, and each line the session shows is printed as received.
 */
#include "ui/TerminalSession.h"

#include "session/CPort.h"
#include "session/DeviceSession.h"
#include "ui/TerminalGroup.h"

void ConnectTerminal(DeviceSession& session, TerminalGroup& terminal) {
    terminal.SetSendCommand([&session](const TString& command) {
        CPort* port = session.ActivePort();
        if (!port)
            return false;
        port->Enqueue(command, true, true);
        return true;
    });
    QObject::connect(
        &session, &DeviceSession::LineShown, &terminal,
        [&terminal](const TString& line) { terminal.Output(TerminalDirection::Received, line); });
}
