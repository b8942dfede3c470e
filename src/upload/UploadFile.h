#pragma once
// The bytes an upload sends, prepared from the file as the device's hardware version expects:
// hexadecimal firmware text, a type-and-size header, or the "psnd" name of a sound set.
#include "upload/Upload.h"

#include <cstdint>
#include <optional>
#include <vector>

struct PreparedFile {
    std::vector<uint8_t> bytes;
    // Content-type byte of the block protocols; the request protocol takes it from the device.
    uint8_t contentType = 0;
};

// Empty when the file is empty or prepares to no bytes at all.
std::optional<PreparedFile> PrepareUploadFile(UploadKind kind, const std::vector<uint8_t>& file,
                                              int32_t hardwareVersion);

// Hexadecimal text read two digits per byte (blanks between them skipped): size / 2 bytes. A
// character that is no digit ends the reading; the bytes not read stay 0.
std::vector<uint8_t> ParseHexText(const std::vector<uint8_t>& text);
