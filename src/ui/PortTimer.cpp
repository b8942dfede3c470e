/*
 * Drives the serial work from one QTimer. Each timeout stops the timer, ticks the session's active
 * port or, without one, lets discovery pass and probe, counts whole seconds for onSecond, then
 * restarts the timer unless a hold is pending or Stop was called. A single-shot hold timer
 * restarts it after a pause.
 */
#include "ui/PortTimer.h"

#include "link/Clock.h"
#include "link/PortDiscovery.h"
#include "session/CPort.h"
#include "session/DeviceSession.h"

namespace {

constexpr uint32_t SecondMs = 1000;

} // namespace

PortTimer::PortTimer(DeviceSession& session, PortDiscovery& discovery, const Clock& clock,
                     QObject* parent)
    : QObject(parent), session(session), discovery(discovery), clock(clock),
      secondReference(clock.TickMs()) {
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, this, &PortTimer::Timer1Timer);
    holdTimer.setSingleShot(true);
    connect(&holdTimer, &QTimer::timeout, this, [this] {
        if (!stopped)
            timer.start();
    });
    timer.start(IdleIntervalMs);
}

void PortTimer::Timer1Timer() {
    timer.stop();
    if (CPort* port = session.ActivePort()) {
        port->Tick();
    } else {
        discovery.Pass();
        discovery.Probe();
    }
    SecondBeat();
    // A handler may have held the timer (a finished firmware upload) or the window stopped it.
    if (!holdTimer.isActive() && !stopped)
        timer.start();
}

void PortTimer::SecondBeat() {
    // The reference moves by exactly one second rather than to the current tick, so a late beat at
    // 1300 ms still leaves the next one due at 2000 ms.
    if (clock.TickMs() - secondReference < SecondMs)
        return;
    secondReference += SecondMs;
    if (onSecond)
        onSecond();
}

void PortTimer::Hold(int milliseconds) {
    timer.stop();
    holdTimer.start(milliseconds);
}

void PortTimer::Stop() {
    stopped = true;
    holdTimer.stop();
    timer.stop();
}
