#pragma once
// The unframed answers of the prompt protocols: the boot loader echoes what it hears, so the
// status byte is the one after the expected count of bytes (or the last byte received).
#include <cstddef>
#include <cstdint>
#include <optional>

class RawReply {
public:
    void Expect(int32_t count) { expected = count; }
    void ExpectMore(int32_t count) { expected += count; }
    // The status byte once every expected byte is in; bytes after it are dropped.
    std::optional<uint8_t> Take(const uint8_t* bytes, size_t count);

private:
    int32_t expected = 0;
};
