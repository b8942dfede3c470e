#pragma once
// The framed block protocol (devices from hardware version 100): the data in blocks of 64 bytes
// with their offset, each sent up to five times until the device accepts it, then the closing
// commands that restart the device. Devices from 100 to 299 first ask the device to open the
// file (the request protocol), whose answer names the content type of the blocks.
#include "upload/BootUpload.h"
#include "upload/Upload.h"

#include <QTimer>

class BlockTransfer : public BootUpload {
public:
    enum class Opening { AtOnce, ByRequest };

    BlockTransfer(ComPort& port, std::vector<uint8_t> data, int32_t hardwareVersion,
                  uint8_t contentType, Opening opening, UploadKind kind);

    void Start() override;
    void HandleRawReply(const uint8_t*, size_t) override {}
    void HandleUploadPayload(const uint8_t* payload, size_t length) override;
    void UploadTick() override;
    bool Cancellable() const override { return phase != Phase::Closing; }

protected:
    bool RawRepliesNow() const override { return false; }
    bool ClaimsNow(uint8_t kind) const override;

private:
    enum class Phase { Requesting, SendingBlocks, Closing };

    void SendRequest();
    void HandleRequestAnswer(const uint8_t* payload, size_t length);
    void StartBlocks();
    void SendBlock();
    void SendDataBlock();
    void SendTrailer();
    void HandleBlockAnswer(const uint8_t* payload, size_t length);
    void LogRejection(uint8_t answerKind, uint8_t result);
    void BeginClosing();
    // Last step once the wait before it is over; the link may be gone once it returns.
    void CloseWhenDue();
    void Close();

    // Devices above hardware version 400 number their answers and take a trailer.
    bool newer;
    uint8_t contentType;
    Opening opening;
    UploadKind kind;
    Phase phase = Phase::SendingBlocks;
    int64_t position = 0;
    int32_t blockAttempts = 0;
    uint32_t closingSinceMs = 0;
    // Ends the wait before the final command on time; the tick alone would add up to its period.
    QTimer finalCommandTimer;
};
