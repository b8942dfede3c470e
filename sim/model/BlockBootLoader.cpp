/*
 * Simulates the framed-block boot loader. HandleFrame sorts each frame by its command byte into a
 * file request, a data block, the start command or the finish command. It returns false for
 * anything else, which leaves the frame to the command interpreter. Each block is written into
 * image at its offset and answered as accepted or as an error. The start command "P" files the
 * finished image with ReceivedUploads under a worked-out kind and clears the upload state. Which
 * commands are recognised is fixed at construction by the hardware version.
 */
#include "sim/model/BlockBootLoader.h"

#include "sim/model/DeviceModel.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

// Below 300 a file request comes first; above 400 the newer "6"/"8" blocks are used.
constexpr int FirstBlockOnlyHardware = 300;
constexpr int LastOlderBlockHardware = 400;

// The explicit lengths keep the embedded zero byte and the newline. A request must match a whole
// payload byte for byte.
constexpr std::string_view FirmwareRequest{"@firmware_.enc\0\n", 16};
constexpr std::string_view ProfileRequest{"@profile.evc\0\n", 14};
constexpr uint8_t RequestStart = '@';
constexpr uint8_t RequestAnswer = 'A';
constexpr uint8_t RequestAccepted = 0;
constexpr uint8_t RequestRefused = 1;

constexpr uint8_t OlderBlock = 'D';
constexpr uint8_t OlderAnswer = 'E';
constexpr uint8_t OlderAccepted = 0;
constexpr uint8_t NewerBlock = '6';
constexpr uint8_t NewerLastBlock = '8';
constexpr uint8_t NewerAnswer = '7';
constexpr uint8_t NewerAccepted = 1;
constexpr uint8_t BlockError = 2;
constexpr uint8_t FinishCommand = 'B';
constexpr uint8_t FinalCommand = 'P';

// A block frame is command, content type and a 32-bit little-endian offset, followed by at most 64
// data bytes.
constexpr size_t BlockHeader = 6;
constexpr size_t BlockData = 64;
// The device's flash: a block beyond it is refused instead of growing the image without bound.
constexpr size_t MaxImageBytes = 16u << 20;

// The device's meaning of the content-type byte; it hands these out in its request answers.
constexpr uint8_t ProfileContent = 1;
constexpr uint8_t FirmwareContent = 2;
constexpr uint8_t SoundsContent = 3;
constexpr std::string_view SoundsHeader{"psnd\0", 5};

bool Equals(const uint8_t* payload, size_t length, std::string_view text) {
    return length == text.size() && std::memcmp(payload, text.data(), length) == 0;
}

uint32_t ReadLittleEndian32(const uint8_t* bytes) {
    // Byte 3 is cast first so that its shift by 24 happens in uint32_t rather than in signed int.
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void AppendLittleEndian32(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

} // namespace

BlockBootLoader::BlockBootLoader(const DeviceOptions& options, BootLine line,
                                 ReceivedUploads& uploads)
    : options(options), line(std::move(line)), uploads(uploads),
      rejection(options.rejectPiece, options.rejectAlways),
      requestsFile(options.hardwareVersion < FirstBlockOnlyHardware),
      newerBlocks(options.hardwareVersion > LastOlderBlockHardware) {}

bool BlockBootLoader::HandleFrame(const uint8_t* payload, size_t length) {
    const uint8_t command = payload[0];
    // Only hardware that requests files treats '@' as a request; on other hardware it falls
    // through to the checks below.
    if (requestsFile && command == RequestStart) {
        OpenRequestedFile(payload, length);
        return true;
    }
    const bool blockCommand =
        newerBlocks ? command == NewerBlock || command == NewerLastBlock : command == OlderBlock;
    // A block shorter than the 6-byte header is not claimed and so goes on to the command
    // interpreter.
    if (blockCommand && length >= BlockHeader) {
        TakeBlock({command, payload[1], ReadLittleEndian32(payload + 2), payload + BlockHeader,
                   length - BlockHeader});
        return true;
    }
    if (command == FinalCommand && length == 1) {
        Restart();
        return true;
    }
    // The finish command only closes the file; nothing answers it.
    return !newerBlocks && command == FinishCommand && length == 2;
}

// Every request starts a fresh file. An unknown name leaves requestedKind empty, and that refuses
// the blocks that follow.
void BlockBootLoader::OpenRequestedFile(const uint8_t* payload, size_t length) {
    requestedKind.reset();
    if (Equals(payload, length, FirmwareRequest))
        requestedKind = DeviceImage::Firmware;
    else if (Equals(payload, length, ProfileRequest))
        requestedKind = DeviceImage::Profile;
    image.clear();
    announcedSize.reset();
    if (options.bootSilent)
        return;
    // The answer names the firmware content type only for a firmware request; a profile or refused
    // request gets the profile type.
    const uint8_t content =
        requestedKind == DeviceImage::Firmware ? FirmwareContent : ProfileContent;
    line.sendPayload({RequestAnswer, requestedKind ? RequestAccepted : RequestRefused, content});
}

void BlockBootLoader::TakeBlock(const Block& block) {
    // The trailer: a "6" without data whose offset is the size of the whole upload.
    if (newerBlocks && block.command == NewerBlock && block.dataLength == 0) {
        announcedSize = block.offset;
        return;
    }
    // Without a request step the file always counts as open.
    const bool fileOpen = !requestsFile || requestedKind.has_value();
    // Offset 128 gives piece 128 / 64 + 1 = 3.
    const int pieceNumber = static_cast<int>(block.offset / BlockData) + 1;
    // A block over 64 bytes, or one ending past 16 MiB, is refused. For example, offset 16 MiB -
    // 32 with 64 bytes is refused.
    const bool fits =
        block.dataLength <= BlockData && block.offset + block.dataLength <= MaxImageBytes;
    const bool accepted = fileOpen && fits && !rejection.Rejects(pieceNumber);
    if (accepted) {
        // Blocks may come in any order. resize zero-fills any gap, and a block at an earlier
        // offset overwrites what is there. The content type of the last accepted block is kept for
        // ImageKind.
        if (image.size() < block.offset + block.dataLength)
            image.resize(block.offset + block.dataLength);
        std::copy_n(block.data, block.dataLength, image.begin() + block.offset);
        contentType = block.contentType;
    }
    Answer(block, accepted);
}

void BlockBootLoader::Answer(const Block& block, bool accepted) {
    if (options.bootSilent)
        return;
    std::vector<uint8_t> answer;
    if (newerBlocks) {
        // On a rejection the newer answer names the configured negative offset when it is set (0
        // or more); otherwise it echoes the block's offset. The older answer always echoes the
        // offset.
        const bool movesBack = !accepted && options.negativeOffset >= 0;
        answer = {NewerAnswer, block.contentType};
        AppendLittleEndian32(answer, movesBack ? static_cast<uint32_t>(options.negativeOffset)
                                               : block.offset);
        answer.push_back(accepted ? NewerAccepted : BlockError);
    } else {
        answer = {OlderAnswer, accepted ? OlderAccepted : BlockError, block.contentType};
        AppendLittleEndian32(answer, block.offset);
    }
    line.sendPayload(answer);
}

// The device starts what it received; an upload without data leaves nothing to file.
void BlockBootLoader::Restart() {
    // The trailer's size can shorten the image but never lengthen it.
    if (announcedSize && *announcedSize < image.size())
        image.resize(*announcedSize);
    if (!image.empty()) {
        const DeviceImage kind = ImageKind(); // before the image moves out
        uploads.File(kind, std::move(image));
    }
    // The image is cleared after the move so the next upload starts empty.
    image.clear();
    requestedKind.reset();
    announcedSize.reset();
}

// The requested file name decides first. Next, content type 3 or a "psnd\0" header means sounds,
// and then a profile type or first byte means profile. Anything else is firmware. Restart calls
// this only with a non-empty image, so image[0] exists.
DeviceImage BlockBootLoader::ImageKind() const {
    if (requestedKind)
        return *requestedKind;
    const bool soundsHeader =
        image.size() >= SoundsHeader.size() &&
        std::memcmp(image.data(), SoundsHeader.data(), SoundsHeader.size()) == 0;
    if (contentType == SoundsContent || soundsHeader)
        return DeviceImage::Sounds;
    // Above 400 profile and firmware share a content type; the image's first byte tells them apart.
    const bool profileHeader = newerBlocks && image[0] == ProfileContent;
    if (contentType == ProfileContent || profileHeader)
        return DeviceImage::Profile;
    return DeviceImage::Firmware;
}
