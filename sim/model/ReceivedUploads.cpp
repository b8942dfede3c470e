/*
 * Keeps the last completed image of each kind, replacing any earlier one, and counts completions.
 */
#include "sim/model/ReceivedUploads.h"

#include <utility>

void ReceivedUploads::File(DeviceImage kind, std::vector<uint8_t> image) {
    images[static_cast<std::size_t>(kind)] = std::move(image);
    ++completed;
    lastKind = kind;
}

const std::vector<uint8_t>& ReceivedUploads::Image(DeviceImage kind) const {
    return images[static_cast<std::size_t>(kind)];
}
