/*
 * Supplies the default BootLoader hooks, the factory that picks a loader by hardware version, and
 * the piece rejection used for the --reject-piece fault.
 */
#include "sim/model/BootLoader.h"

#include "sim/model/BlockBootLoader.h"
#include "sim/model/DeviceModel.h"
#include "sim/model/PromptBootLoader.h"

#include <utility>

namespace {

constexpr int FirstRequestHardware = 100;

} // namespace

// By default every byte is consumed; only loaders that take raw bytes override this.
size_t BootLoader::ReceiveRaw(const uint8_t*, size_t count) {
    return count;
}

void BootLoader::Advance(uint32_t) {}

std::unique_ptr<BootLoader> MakeBootLoader(const DeviceOptions& options, BootLine line,
                                           ReceivedUploads& uploads) {
    if (options.hardwareVersion < FirstRequestHardware)
        return std::make_unique<PromptBootLoader>(options, std::move(line), uploads);
    return std::make_unique<BlockBootLoader>(options, std::move(line), uploads);
}

PieceRejection::PieceRejection(int pieceNumber, bool always)
    : rejectedPiece(pieceNumber), always(always) {}

bool PieceRejection::Rejects(int pieceNumber) {
    // A piece number of 0 or less disables the fault. With piece 3 and not always, the first piece
    // 3 is rejected and its resend is accepted.
    if (rejectedPiece <= 0 || pieceNumber != rejectedPiece || (rejectedOnce && !always))
        return false;
    rejectedOnce = true;
    return true;
}
