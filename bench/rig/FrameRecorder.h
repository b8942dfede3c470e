#pragma once
// What was written to the device's line while recording: frames and the least time the pacing
// allows for them, length × 10000 / baud + 10 ms each, at the rate the line had at that moment.
#include "BenchRig.h"

class FrameRecorder : public WriteRecorder {
public:
    void Start() {
        recording = true;
        frames = 0;
        floorMs = 0;
    }
    void Stop() { recording = false; }
    void Written(const uint8_t*, size_t count, int baud) override {
        if (!recording)
            return;
        ++frames;
        lastFrameMs = static_cast<double>(count * 10000 / static_cast<size_t>(baud) + 10);
        floorMs += lastFrameMs;
    }
    int Frames() const { return frames; }
    double FloorMs() const { return floorMs; }
    double LastFrameMs() const { return lastFrameMs; }

private:
    bool recording = false;
    int frames = 0;
    double floorMs = 0;
    double lastFrameMs = 0;
};
