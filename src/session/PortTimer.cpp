/*
 * Drives the link from one repeating timer. Each run either ticks the session's link or, without a
 * session, runs a discovery pass and a probe. Either way it then checks the one-second beat. The
 * interval switches on the session's Started and Ended signals. A hold stops the timer and lets a
 * single-shot timer restart it, while Stop ends both for good.
 */
#include "session/PortTimer.h"

#include "link/Clock.h"
#include "link/PortDiscovery.h"
#include "session/CPort.h"
#include "session/DeviceSession.h"

namespace {

constexpr uint32_t SecondMs = 1000;

// Starts the timer again when the run ends, also when a handler throws (the window reports the
// exception and goes on), unless the run held it or the program stopped it.
class RestartAfterRun {
public:
    RestartAfterRun(QTimer& timer, const QTimer& holdTimer, const bool& stopped)
        : timer(timer), holdTimer(holdTimer), stopped(stopped) {
        // Stopped for the length of the run, so the next interval counts from the run's end.
        timer.stop();
    }
    ~RestartAfterRun() {
        // A hold requested during the run leaves the timer stopped; HoldEnded starts it later.
        if (!holdTimer.isActive() && !stopped)
            timer.start();
    }
    RestartAfterRun(const RestartAfterRun&) = delete;
    RestartAfterRun& operator=(const RestartAfterRun&) = delete;

private:
    QTimer& timer;
    const QTimer& holdTimer;
    const bool& stopped;
};

} // namespace

PortTimer::PortTimer(DeviceSession& session, PortDiscovery& discovery, const Clock& clock,
                     QObject* parent)
    : QObject(parent), session(session), discovery(discovery), clock(clock),
      secondReference(clock.TickMs()) {
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, this, &PortTimer::Timer1Timer);
    holdTimer.setSingleShot(true);
    connect(&holdTimer, &QTimer::timeout, this, &PortTimer::HoldEnded);
    connect(&session, &DeviceSession::Started, this,
            [this] { timer.setInterval(SessionIntervalMs); });
    connect(&session, &DeviceSession::Ended, this, [this] { timer.setInterval(IdleIntervalMs); });
    connect(&session, &DeviceSession::PortTimerHoldRequested, this, &PortTimer::Hold);
    connect(&session, &DeviceSession::ShuttingDown, this, &PortTimer::Stop);
    timer.start(IdleIntervalMs);
}

void PortTimer::Timer1Timer() {
    const RestartAfterRun restart(timer, holdTimer, stopped);
    Run();
}

void PortTimer::Run() {
    if (CPort* port = session.ActivePort()) {
        port->Tick();
    } else {
        discovery.Pass();
        discovery.Probe();
        emit DiscoveryPassed();
    }
    SecondBeat();
}

void PortTimer::SecondBeat() {
    if (clock.TickMs() - secondReference < SecondMs)
        return;
    // Advanced by exactly one second rather than set to now, so beats keep their average rate. For
    // example, with reference 0 and tick 1250, a beat fires and the next one comes at tick 2000 or
    // later.
    secondReference += SecondMs;
    if (onSecond)
        onSecond();
}

void PortTimer::Hold(int milliseconds) {
    timer.stop();
    // Starting the hold again replaces whatever time a previous hold had left.
    holdTimer.start(milliseconds);
}

void PortTimer::HoldEnded() {
    holdTimer.stop();
    if (!stopped)
        timer.start();
}

void PortTimer::Stop() {
    // RestartAfterRun reads this flag too, so a Stop from inside a run keeps the timer stopped.
    stopped = true;
    holdTimer.stop();
    timer.stop();
}
