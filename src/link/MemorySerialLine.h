#pragma once
// An in-memory serial line for tests: the port writes into it and reads from it like a real
// line, and the test holds the far end to see what was written (with the baud rate of the
// moment) and to deliver the device's bytes.
#include "link/Clock.h"
#include "link/SerialLine.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class MemorySerialLine;

// Failures the far end makes the line report (error code, 0 for none).
struct MemoryLineFaults {
    uint32_t setMode = 0;
    uint32_t setControlLines = 0;
    uint32_t setBufferSizes = 0;
    uint32_t setBaudRate = 0;
    uint32_t close = 0;
};

class MemoryLineEnd {
public:
    struct Written {
        std::vector<uint8_t> bytes;
        int baud;
        uint32_t tick; // of the clock given at construction, 0 without one
    };

    explicit MemoryLineEnd(const Clock* clock = nullptr) : clock(clock) {}

    // Bytes from the device; the line announces them to the port.
    void Deliver(const std::vector<uint8_t>& bytes);
    // Everything the port has written since the last call, one entry per write.
    std::vector<Written> TakeWritten();
    // The other end goes away: no more input, writes are lost.
    void Unplug(uint32_t errorCode = 9);

    int Baud() const { return baud; }
    int StopBitsCode() const { return stopBitsCode; }
    bool ControlLinesOn() const { return controlLinesOn; }
    int CloseCount() const { return closeCount; }
    bool LineExists() const { return line != nullptr; }
    size_t Waiting() const { return input.size(); }

    MemoryLineFaults faults;

private:
    friend class MemorySerialLine;
    MemorySerialLine* line = nullptr;
    const Clock* clock = nullptr;
    std::vector<uint8_t> input;
    std::vector<Written> written;
    int baud = 0;
    int stopBitsCode = -1;
    bool controlLinesOn = false;
    bool unplugged = false;
    int closeCount = 0;
};

class MemorySerialLine : public SerialLine {
public:
    explicit MemorySerialLine(std::shared_ptr<MemoryLineEnd> end);
    ~MemorySerialLine() override;

    void SetHandlers(InputHandler onInput, GoneHandler onGone) override;
    bool IsUsable() const override { return !end->unplugged; }
    uint32_t SetMode(int baudRate, int stopBitsCode) override;
    uint32_t SetControlLines() override;
    uint32_t SetBufferSizes(int bytes) override;
    uint32_t SetBaudRate(int baudRate) override;
    size_t BytesWaiting() override { return end->input.size(); }
    size_t Read(uint8_t* into, size_t most) override;
    void Write(const uint8_t* bytes, size_t count) override;
    uint32_t Close() override;

private:
    friend class MemoryLineEnd;
    std::shared_ptr<MemoryLineEnd> end;
    InputHandler onInput;
    GoneHandler onGone;
};

struct MemoryLinePair {
    std::unique_ptr<SerialLine> line;
    std::shared_ptr<MemoryLineEnd> end;
};

MemoryLinePair MakeMemoryLine(const Clock* clock = nullptr);
