/*
 * Turns a file into the bytes an upload sends, chosen by hardware version and kind, or into the
 * message that says why it cannot be sent. Versions above 400 get a type-and-size header, except
 * sound sets, which pass unchanged with the sounds content type; versions 101 to 299 take the file
 * as it is. All others parse firmware as hex text, take profiles as they are and put the psnd name
 * ahead of sound sets. An empty input, or a prepared result with no bytes, becomes the not-found
 * message.
 */
#include "upload/UploadFile.h"

#include <utility>

namespace {

constexpr uint8_t FirmwareHeader = 0x02;
constexpr uint8_t ProfileHeader = 0x01;
constexpr uint8_t DataContent = 2;
constexpr uint8_t SoundsContent = 3;
constexpr char SoundSetName[] = "psnd"; // with its NUL, 5 bytes

// One type byte and the file's size (32-bit little-endian) ahead of the file.
std::vector<uint8_t> WithSizeHeader(uint8_t type, const std::vector<uint8_t>& file) {
    const auto size = static_cast<uint32_t>(file.size());
    // For example, a 70000-byte firmware file gives 02 70 11 01 00, followed by the file.
    std::vector<uint8_t> bytes{type, static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8),
                               static_cast<uint8_t>(size >> 16), static_cast<uint8_t>(size >> 24)};
    bytes.insert(bytes.end(), file.begin(), file.end());
    return bytes;
}

std::vector<uint8_t> WithSoundSetName(const std::vector<uint8_t>& file) {
    // sizeof counts the NUL, so the name and its terminator come first, where a profile-style
    // upload looks for its name.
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
    // Only sound sets reach this point, and they take no header.
    return {file, SoundsContent};
}

TString HexFaultMessage(const HexTextFault& fault, const TString& fileName) {
    const TString where = TString(u"строка ") + TString(static_cast<uint32_t>(fault.line)) +
                          u", позиция " + TString(static_cast<uint32_t>(fault.column));
    if (fault.kind == HexTextFault::Kind::UnpairedDigit)
        return TString(u"Файл «") + fileName + u"»: нечётное число шестнадцатеричных цифр, " +
               u"цифра без пары: " + where + u".";
    return TString(u"Файл «") + fileName + u"» не является шестнадцатеричным текстом: " + where +
           u".";
}

Preparation HexFirmware(const std::vector<uint8_t>& file, const TString& fileName) {
    HexText text = ParseHexText(file);
    if (const auto* fault = std::get_if<HexTextFault>(&text))
        return HexFaultMessage(*fault, fileName);
    // The parsed bytes are moved into the result rather than copied.
    return PreparedFile{std::move(std::get<std::vector<uint8_t>>(text)), DataContent};
}

// Hardware 100 or below, and 300 to 400. The latter never learn a content type from the device,
// so they send the data type.
Preparation ForOlderDevice(UploadKind kind, const std::vector<uint8_t>& file,
                           const TString& fileName) {
    // Here hardwareVersion is 100 or below, or 300 to 400.
    switch (kind) {
    case UploadKind::Firmware:
        return HexFirmware(file, fileName);
    case UploadKind::Profile:
        return PreparedFile{file, DataContent};
    case UploadKind::Sounds:
        break;
    }
    return PreparedFile{WithSoundSetName(file), DataContent};
}

} // namespace

bool ExpectsHexFirmware(int32_t hardwareVersion) {
    // For example, 100 and 350 expect hex text, while 101, 299 and 401 do not.
    return hardwareVersion <= 100 || (hardwareVersion >= 300 && hardwareVersion <= 400);
}

Preparation PrepareUploadFile(UploadKind kind, const std::vector<uint8_t>& file,
                              int32_t hardwareVersion, const TString& fileName) {
    // One message serves both an empty file and a result with no bytes.
    const TString notFound(u"Файл не найден.");
    if (file.empty())
        return notFound;
    // The initial value only gives the variant a value; every branch below replaces it.
    Preparation prepared = notFound;
    if (hardwareVersion > 400)
        prepared = ForNewerDevice(kind, file);
    else if (!ExpectsHexFirmware(hardwareVersion))
        prepared = PreparedFile{file, DataContent};
    else
        prepared = ForOlderDevice(kind, file, fileName);
    // Only hex parsing can turn a non-empty file into no bytes; every other branch copies or
    // extends the file.
    if (const auto* ready = std::get_if<PreparedFile>(&prepared); ready && ready->bytes.empty())
        return notFound; // hex text with no digits at all
    return prepared;
}
