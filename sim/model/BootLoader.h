#pragma once
// The device's boot loader: one of three generations, chosen by the hardware version. It sees
// every frame before the command interpreter, and while it holds the line unframed it takes the
// raw bytes instead of the frame scanner.
#include "sim/model/ReceivedUploads.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct DeviceOptions;

// How a boot loader talks back: a payload in a final frame, or bytes straight onto the line.
struct BootLine {
    std::function<void(const std::vector<uint8_t>&)> sendPayload;
    std::function<void(const std::vector<uint8_t>&)> sendRaw;
};

class BootLoader {
public:
    virtual ~BootLoader() = default;

    // True when the payload was the boot loader's (answered or deliberately ignored).
    virtual bool HandleFrame(const uint8_t* payload, size_t length) = 0;
    // While true, received bytes go to ReceiveRaw instead of the frame scanner.
    virtual bool TakesRawBytes() const { return false; }
    // Returns how many bytes it took; it stops early when it hands the line back to frames.
    virtual size_t ReceiveRaw(const uint8_t* bytes, size_t count);
    virtual void Advance(uint32_t ms);
    virtual std::optional<uint32_t> MsUntilNextEvent() const { return std::nullopt; }
};

std::unique_ptr<BootLoader> MakeBootLoader(const DeviceOptions& options, BootLine line,
                                           ReceivedUploads& uploads);

// The fault "reject the Nth piece (record or block) of an upload", once or at every send.
class PieceRejection {
public:
    PieceRejection(int pieceNumber, bool always);
    // Piece numbers count from 1.
    bool Rejects(int pieceNumber);

private:
    int rejectedPiece;
    bool always;
    bool rejectedOnce = false;
};
