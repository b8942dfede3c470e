/*
 * Keeps the program's view of the radio adding mode and its countdown, emitting Changed whenever
 * running or secondsLeft changes.
 */
#include "devices/RadioAdding.h"

#include "session/CPort.h"
#include "session/DeviceSession.h"

RadioAdding::RadioAdding(DeviceSession& session, QObject* parent)
    : QObject(parent), session(session) {}

void RadioAdding::ToggleAdding() {
    CPort* port = session.ActivePort();
    if (!port)
        return;
    if (running) {
        port->Enqueue(TString(u" #S63=0"), false, false);
        Stop();
        return;
    }
    port->Enqueue(TString(u" #S63=") + static_cast<int32_t>(Seconds), false, false);
    running = true;
    secondsLeft = Seconds;
    emit Changed();
}

void RadioAdding::SecondPassed() {
    if (!running || secondsLeft == 0)
        return;
    --secondsLeft;
    emit Changed();
    if (secondsLeft > 0)
        return;
    // At 0 with a port, ToggleAdding sees running and sends " #S63=0" before stopping; without a
    // port only the local state stops.
    if (session.ActivePort())
        ToggleAdding();
    else
        Stop();
}

void RadioAdding::Abandon() {
    if (running)
        Stop();
}

void RadioAdding::Stop() {
    running = false;
    emit Changed();
}
