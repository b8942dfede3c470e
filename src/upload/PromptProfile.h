#pragma once
// The prompt protocol for voice profiles and sound sets (devices below hardware version 100):
// announce the file by its leading name, send it in blocks of the size the device asks for, each
// with its checksum, then wait for the device to finish storing it.
#include "upload/BootUpload.h"
#include "upload/RawReply.h"

class PromptProfile : public BootUpload {
public:
    using BootUpload::BootUpload;

    void Start() override;
    void HandleRawReply(const uint8_t* bytes, size_t count) override;
    void HandleUploadPayload(const uint8_t* payload, size_t length) override;
    void UploadTick() override;

protected:
    bool RawRepliesNow() const override { return state != State::AwaitingBlockSize; }
    bool ClaimsNow(uint8_t kind) const override;

private:
    enum class State { AwaitingBlockSize, SendingBlocks, AwaitingFinalStatus };

    // Length of the NUL-terminated name at the start of the data.
    int64_t NameLength() const;
    void SendBlock();
    void HandleBlockStatus(uint8_t status);
    void HandleFinalStatus(uint8_t status);

    State state = State::AwaitingBlockSize;
    RawReply reply;
    int64_t blockSize = 0;
    int64_t position = 0;
    int64_t blockLength = 0;
};
