#pragma once
// Millisecond time for the link: the steady clock in the program, a manual one in tests, so
// time-outs are tested without waiting.
#include <cstdint>

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start; wraps like a 32-bit tick counter.
    virtual uint32_t TickMs() const = 0;
    // Microseconds on the same time line, for waits that whole milliseconds would round.
    virtual uint64_t TickUs() const = 0;
};

class SteadyClock : public Clock {
public:
    uint32_t TickMs() const override;
    uint64_t TickUs() const override;
};

class ManualClock : public Clock {
public:
    explicit ManualClock(uint32_t startMs = 1000) : now(startMs) {}
    uint32_t TickMs() const override { return now; }
    uint64_t TickUs() const override { return uint64_t{now} * 1000; }
    void Advance(uint32_t ms) { now += ms; }

private:
    uint32_t now;
};
