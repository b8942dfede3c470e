/*
 * Recognises the device's version line and reads its numbers: the first run of digits and dots
 * after "Конфигурация" is the configuration version, and the run after a later "HV" is the
 * hardware version.
 */
#include "session/VersionLine.h"

namespace {

bool IsDigit(char16_t unit) {
    return unit >= u'0' && unit <= u'9';
}

int SkipToDigit(const TString& line, int at) {
    while (at < line.Length() && !IsDigit(line[at]))
        ++at;
    return at;
}

int EndOfDigitsAndDots(const TString& line, int at) {
    while (at < line.Length() && (IsDigit(line[at]) || line[at] == u'.'))
        ++at;
    return at;
}

} // namespace

bool IsVersionLine(const TString& line) {
    return line.StartsWith(TString(u"Версия")) || line.StartsWith(TString(u"ver:"));
}

std::optional<VersionNumbers> ParseVersionLine(const TString& line) {
    const int word = line.Find(TString(u"Конфигурация"));
    if (word < 0)
        return std::nullopt;
    VersionNumbers numbers;
    // For "Конфигурация 1.58 HV401" this gives "1.58", and then 401 from the "HV" found after it;
    // with no digit after the word, the version is empty.
    const int versionStart = SkipToDigit(line, word);
    const int versionEnd = EndOfDigitsAndDots(line, versionStart);
    numbers.configVersion = line.SubString(versionStart, versionEnd - versionStart);
    const int hv = line.Find(TString(u"HV"), versionEnd);
    if (hv >= 0) {
        const int numberStart = SkipToDigit(line, hv);
        const int numberEnd = EndOfDigitsAndDots(line, numberStart);
        numbers.hardwareVersion = line.SubString(numberStart, numberEnd - numberStart).ToInt();
    }
    return numbers;
}
