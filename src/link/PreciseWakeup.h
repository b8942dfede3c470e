#pragma once
// A one-shot wake-up of the event loop at a moment given in microseconds. Qt's own timers round
// every wait up to the next whole millisecond, which on the short frames of a fast line adds up
// to several per cent of a transfer. On Linux a timerfd watched by the event loop wakes it a
// little ahead of the moment (a sleeping process takes tens to hundreds of microseconds to run
// again) and the last stretch is waited out on the clock. Elsewhere a precise QTimer stands in.
#include <QObject>

#include <chrono>

class QSocketNotifier;
class QTimer;

class PreciseWakeup : public QObject {
    Q_OBJECT

public:
    explicit PreciseWakeup(QObject* parent = nullptr);
    ~PreciseWakeup() override;

    // Replaces any pending wake-up; a delay of zero wakes at the loop's next turn.
    void Start(std::chrono::microseconds delay);
    void Stop();
    bool IsActive() const { return active; }

signals:
    void Fired();

private:
    void ArmKernelTimer(std::chrono::microseconds delay);
    void Expire();

    bool active = false;
    std::chrono::steady_clock::time_point moment;
    int timerFd = -1;
    QSocketNotifier* notifier = nullptr;
    QTimer* fallback = nullptr;
};
