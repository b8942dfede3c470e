// Free helpers on text: version comparison, character classes, GUID parsing.
#include "support/TString.h"

#include <algorithm>
#include <limits>

namespace {

// Splits off the text before the first "." (the whole text when there is none).
TString TakeComponent(TString& rest) {
    // A negative index means the text holds no point, so the whole rest is the last component and
    // the rest becomes empty; the next call then yields an empty component.
    const int point = rest.Find(TString(u'.'));
    if (point < 0) {
        TString component = rest;
        rest = TString();
        return component;
    }
    // For "1.10.2" the component is "1" and the rest becomes "10.2".
    TString component = rest.SubString(0, point);
    rest = rest.SubString(point + 1, -1);
    return component;
}

// Saturates a 64-bit value to the int range, keeping its sign. For example, INT_MAX minus -1 gives
// INT_MAX instead of wrapping to a negative value.
int ClampToInt(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

// Writes the lowest byteCount bytes, lowest first: 0x12345678 with a count of 4 appends 78 56 34
// 12.
void AppendLittleEndian(std::vector<uint8_t>& bytes, uint32_t value, int byteCount) {
    for (int i = 0; i < byteCount; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

} // namespace

// Compares the point-separated components numerically from the left and returns a negative value,
// zero or a positive value. The sign is all callers can rely on, since the value is the difference
// of the first unequal components.
int CompareVersions(const TString& a, const TString& b) {
    TString restA = a;
    TString restB = b;
    for (;;) {
        const TString componentA = TakeComponent(restA);
        const TString componentB = TakeComponent(restB);
        // Both empty gives 0, only A's gives 1 and only B's gives -1. So "1.0" ranks above "1",
        // and two adjacent points, as in "1..5", end the comparison at that spot.
        if (componentA.IsEmpty() || componentB.IsEmpty())
            return int(!componentA.IsEmpty()) - int(!componentB.IsEmpty());
        const int valueA = componentA.ToInt();
        const int valueB = componentB.ToInt();
        // "1.10" against "1.9" returns 10 - 9 = 1.
        if (valueA != valueB)
            return ClampToInt(int64_t(valueA) - valueB);
    }
}

// Returns whether the byte belongs to any class whose flag is set. Besides ASCII letters, every
// byte from 0xC0 up counts as a letter.
bool IsCharOfClass(uint8_t byte, bool letters, bool digits, bool point, bool underscoreDash,
                   bool blank) {
    const bool isLetter =
        (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || byte >= 0xC0;
    return (letters && isLetter) || (digits && byte >= '0' && byte <= '9') ||
           (point && byte == '.') || (underscoreDash && (byte == '_' || byte == '-')) ||
           (blank && byte == ' ');
}

// Expects the bracketed 38-character form with its fields at fixed offsets, and returns 16 bytes.
// The first three fields are stored lowest byte first and the last eight bytes in text order. Only
// the length is checked, and the characters at the bracket and dash positions are never read.
std::vector<uint8_t> ParseGuid(const TString& text) {
    constexpr int bracketedLength = 38;
    // Shorter text gives an empty vector, which callers can test instead of a sentinel value.
    if (text.Length() < bracketedLength)
        return {};
    auto field = [&text](int start, int count) {
        return static_cast<uint32_t>(text.SubString(start, count).ToInt(true));
    };
    std::vector<uint8_t> guid;
    AppendLittleEndian(guid, field(1, 8), 4);
    AppendLittleEndian(guid, field(10, 4), 2);
    AppendLittleEndian(guid, field(15, 4), 2);
    // Offsets 20 and 22 are the two byte pairs of the fourth group, and 25 to 35 the six byte
    // pairs of the last group, each after its dash.
    for (int start : {20, 22, 25, 27, 29, 31, 33, 35})
        guid.push_back(static_cast<uint8_t>(field(start, 2)));
    return guid;
}
