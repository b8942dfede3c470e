#pragma once
// The boot loader of devices from hardware version 100 on: framed data blocks of up to 64 bytes,
// each answered. 100 to 299 first open the file with a request ("@firmware_.enc" or
// "@profile.evc"); up to 400 the blocks are "D" answered by "E" and end with "B"; above 400 they
// are "6" and "8" (the last) answered by "7", followed by a trailer that gives the size. "P" starts
// the new firmware. Frames of the command interpreter are still answered meanwhile.
#include "sim/model/BootLoader.h"

#include <optional>

class BlockBootLoader : public BootLoader {
public:
    BlockBootLoader(const DeviceOptions& options, BootLine line, ReceivedUploads& uploads);

    bool HandleFrame(const uint8_t* payload, size_t length) override;

private:
    struct Block {
        uint8_t command;
        uint8_t contentType;
        uint32_t offset;
        const uint8_t* data;
        size_t dataLength;
    };

    void OpenRequestedFile(const uint8_t* payload, size_t length);
    void TakeBlock(const Block& block);
    void Answer(const Block& block, bool accepted);
    void Restart();
    DeviceImage ImageKind() const;

    const DeviceOptions& options;
    BootLine line;
    ReceivedUploads& uploads;
    PieceRejection rejection;
    const bool requestsFile;
    const bool newerBlocks;
    std::optional<DeviceImage> requestedKind;
    uint8_t contentType = 0;
    std::vector<uint8_t> image;
    std::optional<uint32_t> announcedSize;
};
