#pragma once
// The port timer (`Timer1`): every second without a session it runs a discovery pass and probes
// every candidate port; every 100 ms with a session it ticks the session's link. It follows the
// session by itself (interval, holds, shutdown) and keeps a once-a-second beat that does not
// drift with its interval.
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>

class Clock;
class DeviceSession;
class PortDiscovery;

class PortTimer : public QObject {
    Q_OBJECT

public:
    static constexpr int IdleIntervalMs = 1000;
    static constexpr int SessionIntervalMs = 100;

    PortTimer(DeviceSession& session, PortDiscovery& discovery, const Clock& clock,
              QObject* parent = nullptr);

    // The timer's handler; the timer is stopped while it runs and restarted however it ends.
    void Timer1Timer();

    // Runs once a second, measured against a reference that advances by exactly 1000 ms.
    void SetSecondHandler(std::function<void()> handler) { onSecond = std::move(handler); }

    // Stops the timer and starts it again after the given time, without blocking the window.
    void Hold(int milliseconds);
    // The hold timer's handler.
    void HoldEnded();
    void Stop();

    QTimer* Timer() { return &timer; }
    const QTimer* HoldTimer() const { return &holdTimer; }
    bool Held() const { return holdTimer.isActive(); }

signals:
    // A discovery pass has opened and probed the ports that are present.
    void DiscoveryPassed();

private:
    void Run();
    void SecondBeat();

    DeviceSession& session;
    PortDiscovery& discovery;
    const Clock& clock;
    QTimer timer;
    QTimer holdTimer;
    uint32_t secondReference;
    std::function<void()> onSecond;
    bool stopped = false;
};
