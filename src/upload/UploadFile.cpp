#include "upload/UploadFile.h"

#include <cctype>

namespace {

constexpr uint8_t FirmwareHeader = 0x02;
constexpr uint8_t ProfileHeader = 0x01;
constexpr uint8_t DataContent = 2;
constexpr uint8_t SoundsContent = 3;
constexpr char SoundSetName[] = "psnd"; // with its NUL, 5 bytes

int HexDigit(uint8_t character) {
    if (character >= '0' && character <= '9')
        return character - '0';
    if (character >= 'a' && character <= 'f')
        return character - 'a' + 10;
    if (character >= 'A' && character <= 'F')
        return character - 'A' + 10;
    return -1;
}

// One type byte and the file's size (32-bit little-endian) ahead of the file.
std::vector<uint8_t> WithSizeHeader(uint8_t type, const std::vector<uint8_t>& file) {
    const auto size = static_cast<uint32_t>(file.size());
    std::vector<uint8_t> bytes{type, static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8),
                               static_cast<uint8_t>(size >> 16), static_cast<uint8_t>(size >> 24)};
    bytes.insert(bytes.end(), file.begin(), file.end());
    return bytes;
}

std::vector<uint8_t> WithSoundSetName(const std::vector<uint8_t>& file) {
    std::vector<uint8_t> bytes(SoundSetName, SoundSetName + sizeof SoundSetName);
    bytes.insert(bytes.end(), file.begin(), file.end());
    return bytes;
}

PreparedFile ForNewerDevice(UploadKind kind, const std::vector<uint8_t>& file) {
    switch (kind) {
    case UploadKind::Firmware:
        return {WithSizeHeader(FirmwareHeader, file), DataContent};
    case UploadKind::Profile:
        return {WithSizeHeader(ProfileHeader, file), DataContent};
    case UploadKind::Sounds:
        break;
    }
    return {file, SoundsContent};
}

// Hardware 100 or below, and 300 to 400. The latter never learn a content type from the device,
// so they send the data type.
PreparedFile ForOlderDevice(UploadKind kind, const std::vector<uint8_t>& file) {
    switch (kind) {
    case UploadKind::Firmware:
        return {ParseHexText(file), DataContent};
    case UploadKind::Profile:
        return {file, DataContent};
    case UploadKind::Sounds:
        break;
    }
    return {WithSoundSetName(file), DataContent};
}

} // namespace

std::vector<uint8_t> ParseHexText(const std::vector<uint8_t>& text) {
    std::vector<uint8_t> bytes(text.size() / 2, 0);
    size_t at = 0;
    for (uint8_t& byte : bytes) {
        while (at < text.size() && std::isspace(text[at]))
            ++at;
        int value = 0;
        int digits = 0;
        for (; digits < 2 && at < text.size() && HexDigit(text[at]) >= 0; ++digits, ++at)
            value = value * 16 + HexDigit(text[at]);
        if (digits == 0)
            break;
        byte = static_cast<uint8_t>(value);
    }
    return bytes;
}

std::optional<PreparedFile> PrepareUploadFile(UploadKind kind, const std::vector<uint8_t>& file,
                                              int32_t hardwareVersion) {
    if (file.empty())
        return std::nullopt;
    PreparedFile prepared;
    if (hardwareVersion > 400)
        prepared = ForNewerDevice(kind, file);
    else if (hardwareVersion > 100 && hardwareVersion < 300)
        prepared = PreparedFile{file, DataContent};
    else
        prepared = ForOlderDevice(kind, file);
    if (prepared.bytes.empty())
        return std::nullopt;
    return prepared;
}
