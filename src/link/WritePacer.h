#pragma once
// Write pacing shared by every port of the process: a write goes out only once the previous
// write's transmission time (ten bits per byte at its baud rate, plus 10 ms) has passed. Writes
// that must wait are queued and released by a wake-up at their moment, to the microsecond, so
// the event loop never sleeps and no write waits longer than its pacing. A baud change waits in the
// same queue until the line has finished the previous write, so it reaches the line right before
// its own frame and never ahead of earlier ones.
#include "link/Clock.h"
#include "link/PreciseWakeup.h"

#include <QObject>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

class ComPortBase;

// How long the line counts as busy after a write: its transmission time, or 1 ms as at baud rate
// 0 (the older boot loaders' data blocks are written that way).
enum class Pacing { ByTransmissionTime, Minimal };

class WritePacer : public QObject {
    Q_OBJECT

public:
    explicit WritePacer(const Clock& clock);

    // The program's pacer on the steady clock.
    static WritePacer& Shared();
    const Clock& TimeSource() const { return clock; }

    void Write(ComPortBase& port, const uint8_t* bytes, size_t count,
               Pacing pacing = Pacing::ByTransmissionTime);
    void ChangeBaud(ComPortBase& port, int rate);
    // Drops what a port that is going away still has queued.
    void Forget(const ComPortBase& port);

    // Releases everything whose moment has come; the wake-up calls it, tests call it after
    // moving a manual clock.
    void ReleaseDue();
    bool HasQueued() const { return !queue.empty(); }
    // A write waits in the queue or the last one is still on the wire.
    bool Busy() const { return HasQueued() || MillisecondsToNextWrite() > 0; }
    // Milliseconds until the line is free for the next write, rounded up (0 when it is free).
    uint32_t MillisecondsToNextWrite() const;

    // Duration of a write on the wire: length × 10000 / baud + 10 ms, 1 ms at baud 0.
    static uint32_t WriteDuration(size_t count, int baud);

private:
    struct Entry {
        ComPortBase* port;
        int baudChange; // non-zero: change the rate, nothing to write
        std::vector<uint8_t> bytes;
        Pacing pacing = Pacing::ByTransmissionTime;
    };

    bool Due() const { return MicrosecondsToNextWrite() == 0; }
    uint64_t MicrosecondsToNextWrite() const;
    void WriteNow(ComPortBase& port, const uint8_t* bytes, size_t count, Pacing pacing);
    void ArmWakeup();

    const Clock& clock;
    std::deque<Entry> queue;
    uint64_t lastWriteUs = 0;
    uint32_t lastWriteDuration = 15;
    PreciseWakeup wakeup;
};
