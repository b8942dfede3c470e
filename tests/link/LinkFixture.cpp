/*
 * Implements the recording port's event helpers and the link test fixture. The fixture joins a
 * port named COM3 to an in-memory line driven by a manual clock. The device-side end of that line
 * is kept, so written bytes can be read back. Tests advance time with Advance, which releases
 * writes held by the shared pacer. Exchange then takes those writes off the line, feeds them to
 * the device model, records the frames in `sent`, and hands the model's answer back to the port.
 * Advance must come before Exchange, or writes that are still held are not seen.
 */
#include "LinkFixture.h"

#include <algorithm>
#include <cstring>

// Counts exact matches only: "PollStatus" does not match "PollStatus:x".
int RecordingPort::Count(const std::string& event) const {
    return static_cast<int>(std::count(events.begin(), events.end(), event));
}

// Keeps the recorded order of the events that match the prefix.
std::vector<std::string> RecordingPort::With(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& event : events) {
        if (event.starts_with(prefix))
            found.push_back(event);
    }
    return found;
}

// The event is stored before the callback runs, so a handler that inspects `events` already sees
// it.
void RecordingPort::Record(const std::string& event) {
    events.push_back(event);
    if (onEvent)
        onEvent(event);
}

// `end` is a shared pointer, so tests can still read the line's writes after the port has been
// destroyed.
LinkTest::LinkTest(DeviceOptions options) : device(std::move(options)) {
    MemoryLinePair pair = MakeMemoryLine(&clock);
    end = pair.end;
    port = std::make_unique<RecordingPort>(std::move(pair.line), TString(u"COM3"),
                                           TString(u"USB Serial Port (COM3)"), pacer);
}

LinkTest::~LinkTest() = default;

// Due writes are released first, so writes whose moment is the current tick reach the line before
// it is drained.
void LinkTest::Exchange() {
    pacer.ReleaseDue();
    for (MemoryLineEnd::Written& write : end->TakeWritten()) {
        // The model is given the baud recorded for this very write, not the line's current rate.
        if (deviceAttached)
            device.Receive(write.bytes.data(), write.bytes.size(), write.baud);
        // Each frame found in a write becomes one SentFrame, carrying that write's whole bytes,
        // its baud and its tick.
        LinkFrame::Scan(
            write.bytes.data(), write.bytes.size(),
            [&](const LinkFrame::Frame& frame) {
                const char* text = reinterpret_cast<const char*>(frame.payload);
                // strnlen stops at the payload length, so a payload without a NUL is not read past
                // its end. The text ends at the first NUL.
                sent.push_back({std::string(text, strnlen(text, frame.length)), write.bytes,
                                write.baud, write.tick});
                return true;
            },
            [] {});
    }
    // The device's answers to every write in this call are delivered together, after all the
    // writes were taken.
    if (deviceAttached)
        Deliver(device.TakeOutput());
}

// Stepping 1 ms at a time releases each held write at its own tick, so tick differences between
// writes are exact to the millisecond.
void LinkTest::Advance(uint32_t ms) {
    for (uint32_t i = 0; i < ms; ++i) {
        clock.Advance(1);
        pacer.ReleaseDue();
    }
    device.Advance(ms);
}

// Steps are whole 100 ms periods: TickFor(150) ticks twice and advances 200 ms. The loop stops
// once a handler has reset the port, and the port is checked again after Tick for the same reason.
void LinkTest::TickFor(uint32_t ms) {
    for (uint32_t passed = 0; passed < ms && port; passed += 100) {
        Advance(100);
        port->Tick();
        if (port)
            Exchange();
    }
}

// Sends at most four probes, 100 ms apart, and stops as soon as the device is present.
void LinkTest::Connect() {
    for (int probe = 0; probe < 4 && !port->DevicePresent(); ++probe) {
        port->SendText(TString());
        Advance(100);
        Exchange();
    }
    ASSERT_TRUE(port->DevicePresent());
}

// The memory line does not notify the port, so input is polled explicitly. The check skips polling
// when the port has been destroyed.
void LinkTest::Deliver(const std::vector<uint8_t>& bytes) {
    end->Deliver(bytes);
    if (port)
        port->PollInput();
}

// Maps `final` to 1 or 0 for the frame builder.
std::vector<uint8_t> LinkTest::DeviceFrame(const std::vector<uint8_t>& payload, bool final) {
    return LinkFrame::Build(payload.data(), payload.size(), final ? 1 : 0, 0);
}

std::vector<uint8_t> LinkTest::TextPayload(const std::string& narrowLine) {
    return LinkFrame::LinePayload(LinkFrame::TextPayload, narrowLine);
}

void LinkTest::DeliverLine(const std::string& narrowLine, bool final) {
    Deliver(DeviceFrame(TextPayload(narrowLine), final));
}

std::vector<std::string> LinkTest::SentTexts() const {
    std::vector<std::string> texts;
    for (const SentFrame& frame : sent)
        texts.push_back(frame.payloadText);
    return texts;
}

std::string LinkTest::LogText() const {
    return folder.ReadFile("log.txt");
}
