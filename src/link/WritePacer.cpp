#include "link/WritePacer.h"

#include "link/ComPortBase.h"

#include <algorithm>

WritePacer::WritePacer(const Clock& clock) : clock(clock) {
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, this, &WritePacer::ReleaseDue);
}

WritePacer& WritePacer::Shared() {
    static const SteadyClock steadyClock;
    // Never destroyed: ports may outlive any static destruction order.
    static WritePacer* const shared = new WritePacer(steadyClock);
    return *shared;
}

uint32_t WritePacer::WriteDuration(size_t count, int baud) {
    if (baud <= 0)
        return 1;
    return static_cast<uint32_t>(count * 10000 / static_cast<size_t>(baud) + 10);
}

void WritePacer::Write(ComPortBase& port, const uint8_t* bytes, size_t count, Pacing pacing) {
    if (queue.empty() && Due()) {
        WriteNow(port, bytes, count, pacing);
        return;
    }
    queue.push_back(Entry{&port, 0, std::vector<uint8_t>(bytes, bytes + count), pacing});
    ArmTimer();
}

// The rate changes only once the line has finished the previous write, and never ahead of a
// frame of this port that is still waiting.
void WritePacer::ChangeBaud(ComPortBase& port, int rate) {
    const bool portHasQueued = std::any_of(queue.begin(), queue.end(),
                                           [&](const Entry& entry) { return entry.port == &port; });
    if (!portHasQueued && Due()) {
        port.ApplyBaudRate(rate);
        return;
    }
    queue.push_back(Entry{&port, rate, {}});
    ArmTimer();
}

void WritePacer::Forget(const ComPortBase& port) {
    std::erase_if(queue, [&](const Entry& entry) { return entry.port == &port; });
    if (queue.empty())
        timer.stop();
}

bool WritePacer::Due() const {
    return static_cast<uint32_t>(clock.TickMs() - lastWriteTick) >= lastWriteDuration;
}

uint32_t WritePacer::MillisecondsToNextWrite() const {
    const uint32_t passed = clock.TickMs() - lastWriteTick;
    return passed >= lastWriteDuration ? 0 : lastWriteDuration - passed;
}

void WritePacer::ReleaseDue() {
    while (!queue.empty() && Due()) {
        Entry& front = queue.front();
        if (front.baudChange != 0) {
            ComPortBase& port = *front.port;
            const int rate = front.baudChange;
            queue.pop_front();
            port.ApplyBaudRate(rate);
            continue;
        }
        const Entry entry = std::move(front);
        queue.pop_front();
        WriteNow(*entry.port, entry.bytes.data(), entry.bytes.size(), entry.pacing);
    }
    ArmTimer();
}

void WritePacer::WriteNow(ComPortBase& port, const uint8_t* bytes, size_t count, Pacing pacing) {
    lastWriteTick = clock.TickMs();
    lastWriteDuration = WriteDuration(count, pacing == Pacing::Minimal ? 0 : port.LineBaudRate());
    port.WriteToLine(bytes, count);
    // Timed from this moment, a frame queued meanwhile goes out as soon as the line is free;
    // armed only when that frame arrives, the timer would add its delay and the tick's rounding.
    timer.start(static_cast<int>(lastWriteDuration));
}

void WritePacer::ArmTimer() {
    if (queue.empty() || timer.isActive())
        return;
    // At least 1 ms, so a clock that does not move (a manual one) cannot spin the loop.
    timer.start(static_cast<int>(std::max<uint32_t>(MillisecondsToNextWrite(), 1)));
}
