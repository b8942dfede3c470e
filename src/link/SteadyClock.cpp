#include "link/Clock.h"

#include <chrono>

// Both ticks read one time line, so a wait timed in microseconds agrees with the millisecond one.
uint32_t SteadyClock::TickMs() const {
    return static_cast<uint32_t>(TickUs() / 1000);
}

uint64_t SteadyClock::TickUs() const {
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(sinceStart).count());
}
