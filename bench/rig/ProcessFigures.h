#pragma once
// What the kernel says about a running process in /proc: the processor time it has used and its
// resident memory.
#include <cstdint>
#include <optional>

// User and system time of every thread of the process, in seconds.
std::optional<double> ProcessorSeconds(int64_t pid);

struct ResidentMemory {
    double currentMiB; // VmRSS
    double peakMiB;    // VmHWM
};
std::optional<ResidentMemory> MemoryOf(int64_t pid);
