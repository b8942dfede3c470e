#include "link/PreciseWakeup.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>

#ifdef Q_OS_LINUX
#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>
#endif

namespace {

using Steady = std::chrono::steady_clock;

// How far ahead of the moment the kernel wakes the loop: enough for most wake-ups to arrive
// early on a loaded or virtual machine, little enough that the rest waited out on the clock
// costs a few per cent of a core at a write every millisecond.
constexpr std::chrono::microseconds EarlyBy{150};

} // namespace

PreciseWakeup::PreciseWakeup(QObject* parent) : QObject(parent) {
#ifdef Q_OS_LINUX
    timerFd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (timerFd >= 0) {
        notifier = new QSocketNotifier(timerFd, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this] {
            uint64_t expirations = 0;
            if (read(timerFd, &expirations, sizeof expirations) == sizeof expirations)
                Expire();
        });
        return;
    }
#endif
    fallback = new QTimer(this);
    fallback->setSingleShot(true);
    fallback->setTimerType(Qt::PreciseTimer);
    connect(fallback, &QTimer::timeout, this, &PreciseWakeup::Expire);
}

PreciseWakeup::~PreciseWakeup() {
#ifdef Q_OS_LINUX
    if (timerFd >= 0) {
        delete notifier;
        close(timerFd);
    }
#endif
}

void PreciseWakeup::Start(std::chrono::microseconds delay) {
    active = true;
    moment = Steady::now() + delay;
    ArmKernelTimer(delay);
}

void PreciseWakeup::ArmKernelTimer(std::chrono::microseconds delay) {
    if (fallback) {
        // Never early, so nothing is left to wait out.
        fallback->start(
            static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(delay).count()));
        return;
    }
#ifdef Q_OS_LINUX
    // An all-zero time disarms a timerfd, so "now" is one nanosecond from now.
    const auto ahead = std::chrono::duration_cast<std::chrono::nanoseconds>(delay - EarlyBy);
    const int64_t nanoseconds = std::max<int64_t>(ahead.count(), 1);
    itimerspec expiry{};
    expiry.it_value.tv_sec = static_cast<time_t>(nanoseconds / 1'000'000'000);
    expiry.it_value.tv_nsec = static_cast<long>(nanoseconds % 1'000'000'000);
    timerfd_settime(timerFd, 0, &expiry, nullptr);
#endif
}

void PreciseWakeup::Stop() {
    active = false;
    if (fallback) {
        fallback->stop();
        return;
    }
#ifdef Q_OS_LINUX
    // Disarming also clears an expiry the loop has not read yet.
    const itimerspec disarmed{};
    timerfd_settime(timerFd, 0, &disarmed, nullptr);
#endif
}

void PreciseWakeup::Expire() {
    // A wake-up stopped after its expiry was already on its way is not delivered.
    if (!active)
        return;
    while (Steady::now() < moment) {
    }
    active = false;
    emit Fired();
}
