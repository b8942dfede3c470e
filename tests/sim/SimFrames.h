#pragma once
// Frames as the programmer writes them and the device's output decoded, for the simulator tests.
#include "link/LinkFrame.h"
#include "support/TString.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

struct DeviceFrame {
    uint8_t kind;
    uint8_t flags;
    std::vector<uint8_t> payload;

    // The line of a text frame: after the kind byte, up to the NUL, decoded from Windows-1251.
    TString Text() const;
};

struct DecodedOutput {
    std::vector<DeviceFrame> frames;
    int badChecksums = 0;
    size_t keptBytes = 0; // an incomplete frame at the end

    std::vector<TString> Lines() const;
};

// Readable test failures: the text in Windows-1251 would be unreadable, so print it as UTF-8.
void PrintTo(const TString& text, std::ostream* out);

// A command frame as the programmer sends it: kind 0, flags 1, the Windows-1251 text and its NUL.
std::vector<uint8_t> CommandFrame(const TString& command);
DecodedOutput Decode(const std::vector<uint8_t>& wire);
