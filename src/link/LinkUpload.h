#pragma once
// The boot-loader upload that a link delegates to while its uploadState is not 0. The link owns
// the delegate; a delegate call that raises FirmwareDone (or anything else that may end the
// session and destroy the link) must return at once afterwards.
#include <cstddef>
#include <cstdint>

class LinkUpload {
public:
    virtual ~LinkUpload() = default;
    // Unframed bytes while the boot loader answers raw (upload states 1-3 and 5-9).
    virtual void HandleRawReply(const uint8_t* bytes, size_t count) = 0;
    // A framed boot-loader reply: first byte 0x03 (state 4 only), 0x41, 0x37 or 0x45.
    virtual void HandleUploadPayload(const uint8_t* payload, size_t length) = 0;
    // The periodic step while an upload runs, in place of the pump and the loss countdown.
    virtual void UploadTick() = 0;
};
