#pragma once
// The prompt protocol for firmware (devices below hardware version 100): restart the device into
// its boot loader, prompt it every tick until it answers "w", then send the firmware's records
// one by one, each repeated until the device accepts it.
#include "upload/BootUpload.h"
#include "upload/RawReply.h"

class PromptFirmware : public BootUpload {
public:
    using BootUpload::BootUpload;

    void Start() override;
    void HandleRawReply(const uint8_t* bytes, size_t count) override;
    void HandleUploadPayload(const uint8_t*, size_t) override {}
    void UploadTick() override;

protected:
    bool RawRepliesNow() const override { return true; }
    bool ClaimsNow(uint8_t) const override { return false; }

private:
    enum class State { AwaitingBootLoader, BootLoaderReady, SendingRecords };

    void SendRestart();
    void SendPrompt();
    void SendRecord();
    void HandleRecordStatus(uint8_t status);

    State state = State::AwaitingBootLoader;
    RawReply reply;
    int64_t prompts = 0;
    int64_t position = 0;
    int64_t recordLength = 0;
};
