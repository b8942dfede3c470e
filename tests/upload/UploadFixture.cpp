/*
 * Drives an UploadPort over an in-memory line with a manual clock, standing in for the device
 * through the scripted peer. Exchange drains the writes, logs each with its tick in wire and hands
 * it to the peer, delivering any answer back to the port. Advance steps the clock one millisecond
 * at a time; Tick adds the port's tick after each 100 ms. Start marks where the upload's writes
 * begin, and RawWrites and SentPayloads read only from that point, split into raw bytes and
 * decoded frames.
 */
#include "upload/UploadFixture.h"

#include "qtsupport/QtText.h"

#include <algorithm>
#include <cstdio>

std::string UploadPort::Utf8(const TString& text) {
    return ToQString(text).toStdString();
}

std::vector<std::string> UploadPort::With(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& event : events) {
        if (event.starts_with(prefix))
            found.push_back(event);
    }
    return found;
}

int UploadPort::Count(const std::string& event) const {
    return static_cast<int>(std::count(events.begin(), events.end(), event));
}

void UploadPort::FirmwareDone() {
    Record("FirmwareDone");
    if (onFirmwareDone)
        onFirmwareDone();
}

UploadTest::UploadTest() {
    MemoryLinePair pair = MakeMemoryLine(&clock);
    end = pair.end;
    port = std::make_unique<UploadPort>(std::move(pair.line), TString(u"COM3"),
                                        TString(u"USB Serial Port (COM3)"), pacer);
}

UploadTest::~UploadTest() = default;

// The port must have seen a presence frame before an upload. A failed ASSERT here only returns
// from Connect, so the test body still runs.
void UploadTest::Connect() {
    const Bytes presence = LinkFrame::LinePayload(LinkFrame::PresencePayload, "Korvan");
    end->Deliver(DeviceFrameOf(presence));
    port->PollInput();
    ASSERT_TRUE(port->DevicePresent());
}

bool UploadTest::Start(UploadKind kind, const Bytes& file, int32_t hardwareVersion) {
    // Drains earlier traffic first, so startOfUpload leaves the connection's writes out.
    Exchange();
    startOfUpload = wire.size();
    if (!StartUpload(*port, kind, file, hardwareVersion))
        return false;
    Exchange();
    return true;
}

void UploadTest::Exchange() {
    // An answer can make the port write again at the same moment, so rounds repeat until one
    // yields no writes. Each round first releases paced writes that are now due.
    for (;;) {
        pacer.ReleaseDue();
        std::vector<MemoryLineEnd::Written> written = end->TakeWritten();
        if (written.empty())
            return;
        for (MemoryLineEnd::Written& write : written) {
            wire.push_back({write.bytes, write.tick});
            const Bytes answer = peer ? peer(write.bytes) : Bytes{};
            if (!answer.empty() && port) {
                end->Deliver(answer);
                port->PollInput();
            }
        }
    }
}

void UploadTest::Advance(uint32_t ms) {
    for (uint32_t i = 0; i < ms; ++i) {
        clock.Advance(1);
        Exchange();
    }
}

void UploadTest::Tick(int count) {
    for (int i = 0; i < count && port; ++i) {
        // Moving 100 single milliseconds before the port's tick means 7 ticks are 700 ms of wire
        // time with per-millisecond exchanges.
        Advance(100);
        port->Tick();
        Exchange();
    }
}

void UploadTest::TickWhileTheDeviceTalks(int count) {
    const Bytes line = LinkFrame::LinePayload(LinkFrame::TextPayload, "#R !1! 00");
    for (int i = 0; i < count && port; ++i) {
        Tick();
        end->Deliver(DeviceFrameOf(line));
        port->PollInput();
    }
}

namespace {

// Readable summary of a frame payload. '@' and ' ' commands become their text up to the first
// zero, such as " ReStarT". '6', '8' and 'D' become command:byte@offset+data length, with the
// offset read low byte first. A two-byte 'B' shows its second byte, and anything else becomes hex.
std::string Describe(const uint8_t* payload, size_t length) {
    const char command = static_cast<char>(payload[0]);
    if (command == '@' || command == ' ')
        return std::string(reinterpret_cast<const char*>(payload),
                           strnlen(reinterpret_cast<const char*>(payload), length));
    if ((command == '6' || command == '8' || command == 'D') && length >= 6) {
        const uint32_t offset = payload[2] | payload[3] << 8 | payload[4] << 16 |
                                static_cast<uint32_t>(payload[5]) << 24;
        return std::string(1, command) + ":" + std::to_string(payload[1]) + "@" +
               std::to_string(offset) + "+" + std::to_string(length - 6);
    }
    if (command == 'B' && length == 2)
        return "B:" + std::to_string(payload[1]);
    std::string hex;
    for (size_t i = 0; i < length; ++i) {
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02X", payload[i]);
        hex += pair;
    }
    // Only a lone 'P' byte reads "P"; longer 'P' payloads fall back to hex.
    return command == 'P' && length == 1 ? "P" : hex;
}

} // namespace

std::vector<std::string> UploadTest::SentPayloads() const {
    std::vector<std::string> payloads;
    for (size_t i = startOfUpload; i < wire.size(); ++i) {
        LinkFrame::Scan(
            wire[i].bytes.data(), wire[i].bytes.size(),
            [&](const LinkFrame::Frame& frame) {
                payloads.push_back(Describe(frame.payload, frame.length));
                return true;
            },
            [] {});
    }
    return payloads;
}

std::vector<Bytes> UploadTest::RawWrites() const {
    std::vector<Bytes> writes;
    for (size_t i = startOfUpload; i < wire.size(); ++i) {
        const Bytes& bytes = wire[i].bytes;
        // Same frame test as IsFrame in the prompt tests; framed writes belong to SentPayloads
        // instead.
        const bool framed = bytes.size() >= LinkFrame::Overhead && bytes[0] == LinkFrame::Start &&
                            bytes[1] == 'T' && bytes[2] == 'w';
        if (!framed)
            writes.push_back(bytes);
    }
    return writes;
}

// Byte i is i modulo 256, so in Counting(700) byte 256 is 0 again.
Bytes Counting(size_t count) {
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(i);
    return bytes;
}
