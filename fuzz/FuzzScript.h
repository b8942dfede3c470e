#pragma once
// A fuzz input read as a script: single bytes choose the next step and its options, a length
// byte and as many bytes give a chunk. Past the end every byte reads as 0.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

class FuzzScript {
public:
    FuzzScript(const uint8_t* data, size_t size) : data(data), size(size) {}

    bool AtEnd() const { return at >= size; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    std::vector<uint8_t> Chunk() {
        const size_t wanted = Byte();
        const size_t taken = std::min(wanted, size - at);
        std::vector<uint8_t> chunk(data + at, data + at + taken);
        at += taken;
        return chunk;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};
