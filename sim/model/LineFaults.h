#pragma once
// Faults of the line between device and programmer, applied to every frame the device sends:
// lost frames, damaged checksums and junk bytes between frames.
#include <cstdint>
#include <vector>

class LineFaults {
public:
    LineFaults(int dropEveryNth, int corruptEveryNth, bool noiseBetweenFrames);

    // The bytes that reach the wire for one frame (nothing when the frame is lost).
    std::vector<uint8_t> Apply(std::vector<uint8_t> frame);

private:
    int dropEveryNth;
    int corruptEveryNth;
    bool noiseBetweenFrames;
    uint64_t framesOffered = 0;
    uint64_t framesSent = 0;
};
