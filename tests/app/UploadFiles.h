#pragma once
// Upload files for the boot loader generations, shared by the in-process upload tests and the
// fault tests against korvan-sim.
#include "upload/UploadKind.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

inline std::string Counting(size_t count) {
    std::string bytes(count, '\0');
    for (size_t at = 0; at < count; ++at)
        bytes[at] = static_cast<char>(at * 7 + 3);
    return bytes;
}

// Firmware records as the prompt boot loader takes them: a 16-bit length, high byte first, then
// that many bytes; written as hexadecimal text in lines of 32 digits with CR LF.
inline std::string HexRecords(size_t records) {
    std::string bytes;
    for (size_t record = 0; record < records; ++record)
        bytes += std::string{'\0', '\x20'} + Counting(32);
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t at = 0; at < bytes.size(); ++at) {
        const auto byte = static_cast<uint8_t>(bytes[at]);
        text += {digits[byte >> 4], digits[byte & 15]};
        if (at % 16 == 15)
            text += "\r\n";
    }
    return text;
}

// One boot loader generation: the hardware version that picks it and a file it takes.
struct Generation {
    const char* name;
    int hardwareVersion;
    UploadKind kind;
    std::string file;
};

inline void PrintTo(const Generation& generation, std::ostream* out) {
    *out << generation.name;
}

// How much each kind of file holds: records for the prompt generation's hexadecimal firmware
// and the older blocks, bytes for the others.
struct UploadSizes {
    size_t promptRecords;
    size_t blockRecords;
    size_t bytes;
    size_t requestBytes;
};

// A file for each boot loader generation and what it takes.
inline std::vector<Generation> EveryUploadGeneration(const UploadSizes& sizes) {
    return {{"PromptFirmware", 50, UploadKind::Firmware, HexRecords(sizes.promptRecords)},
            {"PromptProfile", 50, UploadKind::Profile,
             std::string("voice1", 7) + Counting(sizes.bytes)},
            {"RequestFirmware", 150, UploadKind::Firmware, Counting(sizes.requestBytes)},
            {"OlderBlocks", 350, UploadKind::Firmware, HexRecords(sizes.blockRecords)},
            {"NewerBlocks", 401, UploadKind::Firmware, Counting(sizes.bytes)},
            {"NewerProfile", 414, UploadKind::Profile, Counting(sizes.bytes)}};
}
