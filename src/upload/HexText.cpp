/*
 * Turns hex text into bytes, two digits per byte with blanks allowed anywhere, and checks whether
 * a firmware file's form fits the device. Parsing stops at the first character that is neither a
 * hex digit nor blank. An odd digit left at the end is reported at that digit's position. The form
 * check counts a file as hex text when it has only digits and blanks and at least one digit.
 */
#include "upload/UploadFile.h"

namespace {

int HexDigit(uint8_t character) {
    if (character >= '0' && character <= '9')
        return character - '0';
    if (character >= 'a' && character <= 'f')
        return character - 'a' + 10;
    if (character >= 'A' && character <= 'F')
        return character - 'A' + 10;
    return -1;
}

bool IsBlank(uint8_t character) {
    return character == ' ' || character == '\t' || character == '\r' || character == '\n' ||
           character == '\v' || character == '\f';
}

// Line and column of a byte in the text, both from 1.
struct TextPosition {
    size_t line = 1;
    // Column 0 before the first character; Pass runs before the character is examined, so reported
    // columns count from 1.
    size_t column = 0;

    void Pass(uint8_t character) {
        if (character == '\n') {
            ++line;
            column = 0;
        } else {
            ++column;
        }
    }
};

} // namespace

HexText ParseHexText(const std::vector<uint8_t>& text) {
    std::vector<uint8_t> bytes;
    // Half the text size is an upper bound on the output, since each byte takes two characters.
    bytes.reserve(text.size() / 2);
    TextPosition position;
    // Remembers where the pending high digit stood, so an odd digit at the end is reported there
    // rather than at the end of the text.
    TextPosition unpaired;
    int high = -1;
    for (uint8_t character : text) {
        position.Pass(character);
        if (IsBlank(character))
            continue;
        const int digit = HexDigit(character);
        if (digit < 0)
            return HexTextFault{HexTextFault::Kind::BadCharacter, position.line, position.column};
        if (high < 0) {
            high = digit;
            unpaired = position;
            continue;
        }
        // 'A' then '7' gives 10 * 16 + 7 = 167.
        bytes.push_back(static_cast<uint8_t>(high * 16 + digit));
        high = -1;
    }
    if (high >= 0)
        return HexTextFault{HexTextFault::Kind::UnpairedDigit, unpaired.line, unpaired.column};
    return bytes;
}

bool LooksLikeHexText(const std::vector<uint8_t>& file) {
    bool anyDigit = false;
    for (uint8_t character : file) {
        if (HexDigit(character) >= 0)
            anyDigit = true;
        else if (!IsBlank(character))
            return false;
    }
    // An empty or all-blank file is not hex text.
    return anyDigit;
}

TString FirmwareFormMismatch(FirmwareForm form) {
    switch (form) {
    case FirmwareForm::NotHexText:
        return TString(u"Это устройство ожидает прошивку в виде шестнадцатеричного текста, а "
                       u"файл им не является.");
    case FirmwareForm::HexTextForBytes:
        return TString(u"Файл похож на шестнадцатеричный текст, а это устройство ожидает "
                       u"двоичный файл прошивки.");
    case FirmwareForm::AsExpected:
        break;
    }
    // AsExpected gives empty text: there is no mismatch to show.
    return TString();
}

FirmwareForm CheckFirmwareForm(const std::vector<uint8_t>& file, int32_t hardwareVersion) {
    const bool hexText = LooksLikeHexText(file);
    // The hardware version decides which form is expected; the file's own form only picks between
    // the two answers.
    if (ExpectsHexFirmware(hardwareVersion))
        return hexText ? FirmwareForm::AsExpected : FirmwareForm::NotHexText;
    return hexText ? FirmwareForm::HexTextForBytes : FirmwareForm::AsExpected;
}
