/*
 * Builds the frames the programmer sends and scans received bytes for frames, both using one
 * checksum over the bytes from the kind to the end of the payload. Scan tells its caller where an
 * unfinished frame begins, so those bytes can be kept for the next read.
 */
#include "link/LinkFrame.h"

#include <algorithm>

namespace LinkFrame {

uint16_t Checksum(const uint8_t* fromKind, size_t count) {
    uint16_t sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum = static_cast<uint16_t>(sum + (fromKind[i] ^ 0xFF) + (fromKind[i] << 8));
    return sum;
}

std::vector<uint8_t> Build(const uint8_t* payload, size_t length, uint8_t kind, uint8_t flags) {
    std::vector<uint8_t> frame(length + Overhead);
    const uint8_t header[HeaderSize] = {
        Start, 'T', 'w', Start, kind, flags, static_cast<uint8_t>(length)};
    std::copy(header, header + HeaderSize, frame.begin());
    std::copy(payload, payload + length, frame.begin() + HeaderSize);
    // Offset 4 is the kind byte; the count covers kind, flags, length and the payload, and the sum
    // is stored low byte first.
    const uint16_t sum = Checksum(frame.data() + 4, length + 3);
    frame[HeaderSize + length] = static_cast<uint8_t>(sum & 0xFF);
    frame[HeaderSize + length + 1] = static_cast<uint8_t>(sum >> 8);
    return frame;
}

std::vector<uint8_t> LinePayload(uint8_t payloadKind, const std::string& narrowText) {
    // Two extra bytes: the leading kind and the terminating NUL.
    std::vector<uint8_t> payload(narrowText.size() + 2);
    payload.front() = payloadKind;
    std::copy(narrowText.begin(), narrowText.end(), payload.begin() + 1);
    payload.back() = 0;
    return payload;
}

ScanResult Scan(const uint8_t* bytes, size_t length,
                const std::function<bool(const Frame&)>& onFrame,
                const std::function<void()>& onBadChecksum) {
    size_t at = 0;
    while (at < length) {
        if (bytes[at] != Start) {
            ++at;
            continue;
        }
        const size_t left = length - at;
        // Too few bytes for a header yet: keep from this Start byte.
        if (left < HeaderSize)
            return {at, false};
        const uint8_t* head = bytes + at;
        if (head[1] != 'T' || head[2] != 'w' || head[3] != Start) {
            // A Start byte without the rest of the marker is noise; stepping one byte still finds
            // a real start right after it.
            ++at;
            continue;
        }
        const size_t n = head[6];
        if (left < n + Overhead)
            return {at, false};
        const uint16_t expected = static_cast<uint16_t>(head[7 + n] | (head[8 + n] << 8));
        if (Checksum(head + 4, n + 3) != expected)
            onBadChecksum();
        else if (!onFrame(Frame{head[4], head[5], head + 7, n}))
            return {length, true};
        // A frame with a bad checksum is also skipped whole, by its own length byte.
        at += n + Overhead;
    }
    return {length, false};
}

} // namespace LinkFrame
