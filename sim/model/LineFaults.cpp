#include "sim/model/LineFaults.h"

namespace {

// Includes a lone start byte followed by a wrong tag, so the receiver has to resynchronise.
constexpr uint8_t Noise[] = {0xFF, 0x02, 0x54, 0x13, 0x00, 0xAA};

bool IsNth(uint64_t count, int everyNth) {
    return everyNth > 0 && count % static_cast<uint64_t>(everyNth) == 0;
}

} // namespace

LineFaults::LineFaults(int dropEveryNth, int corruptEveryNth, bool noiseBetweenFrames)
    : dropEveryNth(dropEveryNth), corruptEveryNth(corruptEveryNth),
      noiseBetweenFrames(noiseBetweenFrames) {}

std::vector<uint8_t> LineFaults::Apply(std::vector<uint8_t> frame) {
    if (IsNth(++framesOffered, dropEveryNth))
        return {};
    if (IsNth(++framesSent, corruptEveryNth))
        frame.back() ^= 0xFF;
    if (noiseBetweenFrames)
        frame.insert(frame.begin(), std::begin(Noise), std::end(Noise));
    return frame;
}
