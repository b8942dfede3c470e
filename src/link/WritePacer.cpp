#include "link/WritePacer.h"

#include "link/ComPortBase.h"

#include <algorithm>
#include <chrono>

WritePacer::WritePacer(const Clock& clock) : clock(clock) {
    connect(&wakeup, &PreciseWakeup::Fired, this, &WritePacer::ReleaseDue);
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
    ArmWakeup();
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
    ArmWakeup();
}

void WritePacer::Forget(const ComPortBase& port) {
    std::erase_if(queue, [&](const Entry& entry) { return entry.port == &port; });
    if (queue.empty())
        wakeup.Stop();
}

uint64_t WritePacer::MicrosecondsToNextWrite() const {
    const uint64_t passed = clock.TickUs() - lastWriteUs;
    const uint64_t busyFor = uint64_t{lastWriteDuration} * 1000;
    return passed >= busyFor ? 0 : busyFor - passed;
}

uint32_t WritePacer::MillisecondsToNextWrite() const {
    return static_cast<uint32_t>((MicrosecondsToNextWrite() + 999) / 1000);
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
    ArmWakeup();
}

void WritePacer::WriteNow(ComPortBase& port, const uint8_t* bytes, size_t count, Pacing pacing) {
    lastWriteUs = clock.TickUs();
    lastWriteDuration = WriteDuration(count, pacing == Pacing::Minimal ? 0 : port.LineBaudRate());
    port.WriteToLine(bytes, count);
}

void WritePacer::ArmWakeup() {
    if (queue.empty() || wakeup.IsActive())
        return;
    // Counted from the last write, not from now: a frame queued late still goes out the moment
    // the line is free. A manual clock moves in whole milliseconds, so while it stands still the
    // wait is never zero and the loop cannot spin on it.
    wakeup.Start(std::chrono::microseconds(MicrosecondsToNextWrite()));
}
