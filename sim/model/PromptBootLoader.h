#pragma once
// The boot loader of devices below hardware version 100. " ReStarT" restarts the device into it;
// it echoes every byte it hears, answers the boot prompt "UPdate>" with the ready byte and takes
// firmware records, each acknowledged with a status byte. A profile or sound set is announced by a
// framed start command and then sent in checksummed blocks, ended by an empty block.
#include "sim/model/BootLoader.h"

#include <string>

class PromptBootLoader : public BootLoader {
public:
    PromptBootLoader(const DeviceOptions& options, BootLine line, ReceivedUploads& uploads);

    bool HandleFrame(const uint8_t* payload, size_t length) override;
    bool TakesRawBytes() const override;
    size_t ReceiveRaw(const uint8_t* bytes, size_t count) override;
    void Advance(uint32_t ms) override;
    std::optional<uint32_t> MsUntilNextEvent() const override;

private:
    enum class Stage { Off, AwaitingPrompt, Records, ProfileBlocks, Busy };

    void EnterFirmwareLoader(const uint8_t* payload, size_t length);
    void StartProfile(const std::string& name);
    // The echo of a byte is in reply before the byte is taken; a status byte goes after it. The
    // bool results are true when the byte hands the line back to frames.
    bool TakeByte(uint8_t byte, std::vector<uint8_t>& reply);
    void MatchPrompt(uint8_t byte, std::vector<uint8_t>& reply);
    void TakeRecordByte(std::vector<uint8_t>& reply);
    bool TakeProfileByte(std::vector<uint8_t>& reply);
    bool EndProfile(std::vector<uint8_t>& reply);
    uint32_t SilenceLimitMs() const;
    void Finish();

    const DeviceOptions& options;
    BootLine line;
    ReceivedUploads& uploads;
    PieceRejection rejection;
    Stage stage = Stage::Off;
    DeviceImage kind = DeviceImage::Firmware;
    std::vector<uint8_t> image;
    std::vector<uint8_t> piece;
    int acceptedPieces = 0;
    size_t promptMatched = 0;
    uint32_t silentMs = 0;
    uint32_t busyLeftMs = 0;
};
