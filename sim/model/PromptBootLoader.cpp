/*
 * Simulates a boot loader woken by one of two frames. A restart command makes it wait for a text
 * prompt and then take firmware as unframed, length-prefixed records. A profile start frame makes
 * it take checksummed blocks at once. While its stage is not Off it holds the line: ReceiveRaw
 * echoes each byte, adding the accept or reject answers, and Advance runs the busy wait and the
 * silence timeouts. A finished upload is filed with ReceivedUploads and the stage returns to Off,
 * handing the line back to frame handling.
 */
#include "sim/model/PromptBootLoader.h"

#include "link/LinkFrame.h"
#include "sim/model/DeviceModel.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

// The explicit lengths include the trailing NUL, so a match needs the NUL the frame carries.
constexpr std::string_view RestartCommand{" ReStarT\0", 9};
constexpr std::string_view BootPrompt{"UPdate>\0", 8};
constexpr uint8_t ProfileStart = 0x02;
constexpr uint8_t BlockSizeReply = 0x03;
// Also the largest block that can be accepted.
constexpr uint16_t ProfileBlockSize = 256;

constexpr uint8_t ReadyByte = 0x77;
constexpr uint8_t RecordAccepted = 0x11;
constexpr uint8_t RecordRejected = 0x00;
constexpr uint8_t BlockAccepted = 0x01;
constexpr uint8_t BlockRejected = 0x00;
constexpr uint8_t ProfileDone = 0x02;
constexpr uint8_t ProfileBusy = 0x03;

// Without a boot prompt or a first record the boot loader gives up and starts the old firmware.
constexpr uint32_t WaitForProgrammerMs = 3000;
// Firmware has no end mark: a pause after an accepted record ends it, well before the programmer's
// first keep-alive one second later.
constexpr uint32_t FirmwareEndSilenceMs = 500;

bool Equals(const uint8_t* payload, size_t length, std::string_view text) {
    return length == text.size() && std::memcmp(payload, text.data(), length) == 0;
}

void AppendLittleEndian(std::vector<uint8_t>& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

} // namespace

PromptBootLoader::PromptBootLoader(const DeviceOptions& options, BootLine line,
                                   ReceivedUploads& uploads)
    : options(options), line(std::move(line)), uploads(uploads),
      rejection(options.rejectPiece, options.rejectAlways) {}

bool PromptBootLoader::HandleFrame(const uint8_t* payload, size_t length) {
    if (Equals(payload, length, RestartCommand)) {
        EnterFirmwareLoader(payload, length);
        return true;
    }
    const uint8_t* nameEnd = std::find(payload, payload + length, 0);
    // Precondition: the payload is non-empty, which DeviceModel checks first. Without the start
    // byte and a NUL-terminated name, the frame is not the boot loader's and is handled as a
    // command.
    if (payload[0] != ProfileStart || nameEnd == payload + length)
        return false;
    StartProfile(std::string(payload + 1, nameEnd));
    return true;
}

// The restart command's own frame is the first thing the new boot loader echoes: the programmer
// counts it among the bytes it expects before the ready byte.
void PromptBootLoader::EnterFirmwareLoader(const uint8_t* payload, size_t length) {
    // A restart during an upload discards what arrived and starts over.
    stage = Stage::AwaitingPrompt;
    kind = DeviceImage::Firmware;
    image.clear();
    piece.clear();
    acceptedPieces = 0;
    promptMatched = 0;
    silentMs = 0;
    if (!options.bootSilent)
        line.sendRaw(LinkFrame::Build(payload, length));
}

void PromptBootLoader::StartProfile(const std::string& name) {
    stage = Stage::ProfileBlocks;
    // The name "psnd" selects the sounds image; any other name selects the profile image.
    kind = name == "psnd" ? DeviceImage::Sounds : DeviceImage::Profile;
    // The programmer's image starts with the name and its NUL, which come in the start command.
    image.assign(name.begin(), name.end());
    image.push_back(0);
    piece.clear();
    acceptedPieces = 0;
    silentMs = 0;
    if (options.bootSilent)
        return;
    // Kind byte, block size in two little-endian bytes, capacity in four: 256 goes out as 0x00
    // 0x01.
    std::vector<uint8_t> reply{BlockSizeReply};
    AppendLittleEndian(reply, ProfileBlockSize, 2);
    AppendLittleEndian(reply, static_cast<uint32_t>(options.capacityBytes), 4);
    line.sendPayload(reply);
}

bool PromptBootLoader::TakesRawBytes() const {
    return stage != Stage::Off;
}

size_t PromptBootLoader::ReceiveRaw(const uint8_t* bytes, size_t count) {
    std::vector<uint8_t> reply;
    size_t taken = 0;
    bool released = false;
    // Stops at the byte that releases the line, so what follows goes back to frame scanning.
    while (taken < count && !released) {
        reply.push_back(bytes[taken]);
        released = TakeByte(bytes[taken++], reply);
    }
    if (!options.bootSilent && !reply.empty())
        line.sendRaw(reply);
    return taken;
}

bool PromptBootLoader::TakeByte(uint8_t byte, std::vector<uint8_t>& reply) {
    // Any byte restarts the silence timeout, even in Busy, where bytes are echoed and otherwise
    // ignored.
    silentMs = 0;
    switch (stage) {
    case Stage::AwaitingPrompt:
        MatchPrompt(byte, reply);
        return false;
    case Stage::Records:
        piece.push_back(byte);
        TakeRecordByte(reply);
        return false;
    case Stage::ProfileBlocks:
        piece.push_back(byte);
        return TakeProfileByte(reply);
    case Stage::Busy:
    case Stage::Off:
        return false;
    }
    return false;
}

void PromptBootLoader::MatchPrompt(uint8_t byte, std::vector<uint8_t>& reply) {
    // On a mismatch the match restarts, counting this byte as the first prompt byte if it equals
    // it, so a repeated first byte still leads to a match.
    if (byte != static_cast<uint8_t>(BootPrompt[promptMatched]))
        promptMatched = byte == static_cast<uint8_t>(BootPrompt[0]) ? 1 : 0;
    else if (++promptMatched == BootPrompt.size()) {
        reply.push_back(ReadyByte);
        stage = Stage::Records;
    }
}

// A record is its 16-bit length, high byte first, and that many bytes; it is kept whole.
void PromptBootLoader::TakeRecordByte(std::vector<uint8_t>& reply) {
    // Example: length bytes 0x00 0x05 complete the record at 7 bytes. The whole record, length
    // bytes included, goes into the image.
    if (piece.size() < 2 || piece.size() < 2u + (piece[0] << 8 | piece[1]))
        return;
    // Rejects gets the 1-based number of the next piece to accept, so a rejected record is retried
    // under the same number.
    if (rejection.Rejects(acceptedPieces + 1)) {
        reply.push_back(RecordRejected);
    } else {
        image.insert(image.end(), piece.begin(), piece.end());
        ++acceptedPieces;
        reply.push_back(RecordAccepted);
    }
    piece.clear();
}

// A block is n (16-bit), n bytes and the frame checksum over them; n = 0 ends the upload.
bool PromptBootLoader::TakeProfileByte(std::vector<uint8_t>& reply) {
    if (piece.size() < 2)
        return false;
    // Low byte first, unlike records. Example: 0x10 0x00 is 16, and the block completes at 20
    // bytes: 2 length bytes, 16 data bytes and a 2-byte checksum.
    const size_t dataLength = piece[0] | piece[1] << 8;
    if (dataLength == 0)
        return EndProfile(reply);
    if (piece.size() < dataLength + 4)
        return false;
    const uint8_t* data = piece.data() + 2;
    const uint16_t checksum = static_cast<uint16_t>(data[dataLength] | data[dataLength + 1] << 8);
    // An oversized block or a checksum mismatch is rejected, but its bytes are still consumed.
    const bool intact =
        dataLength <= ProfileBlockSize && LinkFrame::Checksum(data, dataLength) == checksum;
    if (intact && !rejection.Rejects(acceptedPieces + 1)) {
        image.insert(image.end(), data, data + dataLength);
        ++acceptedPieces;
        reply.push_back(BlockAccepted);
    } else {
        reply.push_back(BlockRejected);
    }
    piece.clear();
    return false;
}

bool PromptBootLoader::EndProfile(std::vector<uint8_t>& reply) {
    piece.clear();
    // The busy answer keeps the line; Advance later sends the done byte and files the image.
    if (options.busyMs > 0) {
        reply.push_back(ProfileBusy);
        stage = Stage::Busy;
        busyLeftMs = static_cast<uint32_t>(options.busyMs);
        return false;
    }
    reply.push_back(ProfileDone);
    Finish();
    return true;
}

void PromptBootLoader::Advance(uint32_t ms) {
    if (stage == Stage::Off)
        return;
    if (stage == Stage::Busy) {
        // Clamped so a large step cannot wrap the unsigned count.
        busyLeftMs -= std::min(ms, busyLeftMs);
        if (busyLeftMs > 0)
            return;
        if (!options.bootSilent)
            line.sendRaw({ProfileDone});
        Finish();
        return;
    }
    silentMs += ms;
    if (silentMs < SilenceLimitMs())
        return;
    // Firmware uploads end here: silence after an accepted record files the image. Any other stage
    // gives up without filing.
    if (stage == Stage::Records && acceptedPieces > 0)
        Finish();
    else
        stage = Stage::Off;
}

std::optional<uint32_t> PromptBootLoader::MsUntilNextEvent() const {
    switch (stage) {
    case Stage::Off:
        return std::nullopt;
    case Stage::Busy:
        return busyLeftMs;
    default:
        // Clamped because silentMs may overshoot the limit between Advance calls.
        return SilenceLimitMs() - std::min(silentMs, SilenceLimitMs());
    }
}

uint32_t PromptBootLoader::SilenceLimitMs() const {
    return stage == Stage::Records && acceptedPieces > 0 ? FirmwareEndSilenceMs
                                                         : WaitForProgrammerMs;
}

// The device starts the new firmware and answers frames again.
void PromptBootLoader::Finish() {
    // Cleared after the move so the member is empty for the next upload.
    uploads.File(kind, std::move(image));
    image.clear();
    stage = Stage::Off;
}
