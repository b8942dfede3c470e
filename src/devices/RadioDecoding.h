#pragma once
// The device's radio lines: "#R" + any character + device identifier + " " + type + " " + data
// marker + decimal byte values separated by blanks, up to an optional "$". The bytes are a radio
// message of code items, some followed by a 1-, 2- or 4-byte value, decoded into Russian text.
#include "support/TString.h"

#include <cstdint>
#include <optional>
#include <vector>

class FileLogBase;

struct RadioReply {
    TString identifier; // the device's row caption
    TString type;
    std::vector<uint8_t> data; // empty when the line carries none ("@" as data marker)
};

// None for a line that names no device ("@" at index 3) and for one too short or without its two
// blanks. Each value keeps its low 8 bits; a value without digits gives 0.
std::optional<RadioReply> ParseRadioReply(const TString& line);

// Items joined by "; "; codes without a text add nothing. A 0 code or a value cut short ends
// the decoding: the text so far is returned and the bytes go to the log.
TString DecodeRadioData(const std::vector<uint8_t>& bytes, FileLogBase& log);
