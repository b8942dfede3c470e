#pragma once
// The boot-loader upload that a link delegates to while it runs. The link keeps no upload state
// of its own: it asks the delegate where received bytes go. The link owns the delegate; a
// delegate call that raises FirmwareDone (or anything else that may end the session and destroy
// the link) must return at once afterwards.
#include <cstddef>
#include <cstdint>

class LinkUpload {
public:
    virtual ~LinkUpload() = default;
    // An upload is under way: polls, keep-alives and loss detection are suspended.
    virtual bool Running() const = 0;
    // The boot loader answers with unframed bytes now; they all go to HandleRawReply.
    virtual bool TakesRawBytes() const = 0;
    // A framed payload of this kind (its first byte) is a boot-loader reply.
    virtual bool ClaimsPayload(uint8_t kind) const = 0;

    virtual void HandleRawReply(const uint8_t* bytes, size_t count) = 0;
    virtual void HandleUploadPayload(const uint8_t* payload, size_t length) = 0;
    // A frame the upload does not claim arrived (text, presence): the device is alive, so the
    // upload's wait for its answer starts again.
    virtual void LineActive() = 0;
    // The periodic step while an upload runs, in place of the pump and the loss countdown.
    virtual void UploadTick() = 0;
};
