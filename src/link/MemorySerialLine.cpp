/*
 * Implements a test serial line and its far end over shared state. The MemoryLineEnd holds the
 * device's input bytes, the recorded writes, the mode settings and the injected faults; the
 * MemorySerialLine reads and writes that state for the port. The line registers itself with the
 * end on construction and clears that pointer on destruction, so Deliver and Unplug raise handlers
 * only while a line exists. MakeMemoryLine builds both halves around one shared end.
 */
#include "link/MemorySerialLine.h"

#include <algorithm>
#include <utility>

void MemoryLineEnd::Deliver(const std::vector<uint8_t>& bytes) {
    if (unplugged || bytes.empty())
        return;
    // The bytes are appended before the handler runs, so a handler that reads at once finds them.
    input.insert(input.end(), bytes.begin(), bytes.end());
    if (line && line->onInput)
        line->onInput();
}

std::vector<MemoryLineEnd::Written> MemoryLineEnd::TakeWritten() {
    return std::exchange(written, {});
}

void MemoryLineEnd::Unplug(uint32_t errorCode) {
    // A second Unplug does nothing, so onGone is raised only once; clearing input makes later
    // reads return nothing.
    if (unplugged)
        return;
    unplugged = true;
    input.clear();
    if (line && line->onGone)
        line->onGone(errorCode);
}

MemorySerialLine::MemorySerialLine(std::shared_ptr<MemoryLineEnd> end) : end(std::move(end)) {
    this->end->line = this;
}

MemorySerialLine::~MemorySerialLine() {
    end->line = nullptr;
}

void MemorySerialLine::SetHandlers(InputHandler input, GoneHandler gone) {
    onInput = std::move(input);
    onGone = std::move(gone);
}

uint32_t MemorySerialLine::SetMode(int baudRate, int stopBitsCode) {
    // A nonzero fault is returned before anything is recorded, so the test still sees the earlier
    // baud and stop bits.
    if (end->faults.setMode)
        return end->faults.setMode;
    end->baud = baudRate;
    end->stopBitsCode = stopBitsCode;
    return 0;
}

uint32_t MemorySerialLine::SetControlLines() {
    if (end->faults.setControlLines)
        return end->faults.setControlLines;
    end->controlLinesOn = true;
    return 0;
}

uint32_t MemorySerialLine::SetBufferSizes(int) {
    // Nothing is recorded here; only the injected fault comes back.
    return end->faults.setBufferSizes;
}

uint32_t MemorySerialLine::SetBaudRate(int baudRate) {
    if (end->faults.setBaudRate)
        return end->faults.setBaudRate;
    end->baud = baudRate;
    return 0;
}

size_t MemorySerialLine::Read(uint8_t* into, size_t most) {
    // With 5 bytes waiting and most = 3, three are copied and removed and two stay for the next
    // read.
    const size_t count = std::min(most, end->input.size());
    std::copy_n(end->input.begin(), count, into);
    end->input.erase(end->input.begin(), end->input.begin() + static_cast<ptrdiff_t>(count));
    return count;
}

void MemorySerialLine::Write(const uint8_t* bytes, size_t count) {
    if (end->unplugged)
        return;
    // Each write keeps the baud rate and the clock tick of that moment, so a test can check when
    // and at what rate each frame went out.
    const uint32_t tick = end->clock ? end->clock->TickMs() : 0;
    end->written.push_back({std::vector<uint8_t>(bytes, bytes + count), end->baud, tick});
}

uint32_t MemorySerialLine::Close() {
    // Each call is counted, including one that reports a fault.
    ++end->closeCount;
    return end->faults.close;
}

MemoryLinePair MakeMemoryLine(const Clock* clock) {
    auto end = std::make_shared<MemoryLineEnd>(clock);
    return {std::make_unique<MemorySerialLine>(end), end};
}
