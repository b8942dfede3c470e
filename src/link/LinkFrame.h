#pragma once
// The link frame on the wire: 02 'T' 'w' 02, kind, flags, length N, N payload bytes, checksum
// (16-bit little-endian sum over kind..payload of (b ^ 0xFF) + (b << 8)).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace LinkFrame {

constexpr uint8_t Start = 0x02;
constexpr size_t HeaderSize = 7; // up to and including the length byte
constexpr size_t Overhead = 9;   // header and checksum
constexpr size_t MaxPayload = 255;

uint16_t Checksum(const uint8_t* fromKind, size_t count);
// The first byte of a payload the device sends.
constexpr uint8_t PresencePayload = 0x01; // the device answers a keep-alive
constexpr uint8_t TextPayload = 0x20;     // a text line

// kind 0 and flags 1 are what the programmer sends; a device's final reply frame has kind 1.
std::vector<uint8_t> Build(const uint8_t* payload, size_t length, uint8_t kind = 0,
                           uint8_t flags = 1);

// A payload the device sends: its kind byte, the text, a NUL.
std::vector<uint8_t> LinePayload(uint8_t payloadKind, const std::string& narrowText);

struct Frame {
    uint8_t kind;
    uint8_t flags;
    const uint8_t* payload;
    size_t length;
};

struct ScanResult {
    size_t keepFrom; // index of an incomplete frame to keep; == length when nothing is kept
    bool stopped;    // a handler asked to stop (the receiver's owner is gone)
};

// Scans bytes for frames: noise is skipped byte by byte, every complete frame goes to onFrame
// (return false to stop at once) or, with a wrong checksum, to onBadChecksum.
ScanResult Scan(const uint8_t* bytes, size_t length,
                const std::function<bool(const Frame&)>& onFrame,
                const std::function<void()>& onBadChecksum);

} // namespace LinkFrame
