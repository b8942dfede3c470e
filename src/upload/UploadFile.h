#pragma once
// The bytes an upload sends, prepared from the file as the device's hardware version expects:
// hexadecimal firmware text, a type-and-size header, or the "psnd" name of a sound set.
#include "support/TString.h"
#include "upload/UploadKind.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

struct PreparedFile {
    std::vector<uint8_t> bytes;
    // Content-type byte of the block protocols; the request protocol takes it from the device.
    uint8_t contentType = 0;
};

// The prepared bytes, or the message that says why the file cannot be sent.
using Preparation = std::variant<PreparedFile, TString>;

// fileName names the file in the messages.
Preparation PrepareUploadFile(UploadKind kind, const std::vector<uint8_t>& file,
                              int32_t hardwareVersion, const TString& fileName = TString());

// Firmware of these devices is hexadecimal text, not the image's bytes.
bool ExpectsHexFirmware(int32_t hardwareVersion);

// Where hexadecimal text stops being two digits per byte: a character that is neither a digit
// nor a blank or line end, or the last digit left without its pair. Line and column count from 1.
struct HexTextFault {
    enum class Kind { BadCharacter, UnpairedDigit };
    Kind kind;
    size_t line;
    size_t column;
};

// The bytes the digit pairs spell, blanks and line ends skipped, or the first fault.
using HexText = std::variant<std::vector<uint8_t>, HexTextFault>;
HexText ParseHexText(const std::vector<uint8_t>& text);

// Text of hexadecimal digits, blanks and line ends only, with at least one digit.
bool LooksLikeHexText(const std::vector<uint8_t>& file);

// Whether a firmware file has the form the device's generation expects.
enum class FirmwareForm { AsExpected, NotHexText, HexTextForBytes };
FirmwareForm CheckFirmwareForm(const std::vector<uint8_t>& file, int32_t hardwareVersion);
// The sentence that says how the file's form differs from the expected one; empty when it fits.
TString FirmwareFormMismatch(FirmwareForm form);
