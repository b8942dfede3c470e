/*
 * Implements the text type over a UTF-16 string: numbers become locale-free decimal text,
 * Windows-1251 bytes become UTF-16, and searching, cutting, parsing and lower-casing work on the
 * units directly. Narrow output ends at the first NUL, and a code page other than 1251 throws.
 */
#include "support/TString.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

constexpr int cp1251 = 1251;

void RequireCp1251(int codePage) {
    // Every narrow boundary of the program is Windows-1251; another code page is a caller's error.
    if (codePage != cp1251)
        throw std::invalid_argument("unsupported code page");
}

std::u16string Widen(const char* digits, const char* end) {
    return std::u16string(digits, end);
}

template <typename Number> std::u16string Decimal(Number value) {
    // Sixteen bytes hold any 32-bit decimal, which is at most 11 characters with the sign.
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    return Widen(digits, result.ptr);
}

bool IsBlank(char16_t unit) {
    return unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\v' || unit == u'\f' ||
           unit == u'\r';
}

int HexDigitValue(char16_t unit) {
    if (unit >= u'0' && unit <= u'9')
        return unit - u'0';
    if (unit >= u'a' && unit <= u'f')
        return unit - u'a' + 10;
    if (unit >= u'A' && unit <= u'F')
        return unit - u'A' + 10;
    return -1;
}

} // namespace

TString::TString(int32_t value) : text(Decimal(value)) {}

TString::TString(uint32_t value) : text(Decimal(value)) {}

TString::TString(uint32_t value, int radix, int width) {
    if (radix < 2 || radix > 36)
        throw std::invalid_argument("radix out of range");
    char digits[40];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, radix);
    const int digitCount = static_cast<int>(result.ptr - digits);
    // to_chars writes lower-case digits; at most 8 zeros are added, so TString(0xAB, 16, 4) is
    // "00ab" but width 12 gives only 10 characters.
    constexpr int maxPadding = 8;
    if (width > digitCount)
        text.assign(static_cast<size_t>(std::min(width - digitCount, maxPadding)), u'0');
    text += Widen(digits, result.ptr);
}

TString::TString(double value) {
    // to_chars is locale-free, so the separator stays "." whatever locale the program runs in.
    char digits[400];
    // Near-zero values, 0 included, use three significant digits: 1e-7 becomes "1e-07".
    if (std::fabs(value) < 0.00001) {
        const auto result =
            std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 3);
        text = Widen(digits, result.ptr);
        return;
    }
    const auto result =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6);
    std::string fixed(digits, result.ptr);
    // Trailing zeros go and then a bare point: 2.5 gives "2.500000" then "2.5", and 3.0 gives "3."
    // then "3".
    if (fixed.find('.') != std::string::npos) {
        fixed.erase(fixed.find_last_not_of('0') + 1);
        if (fixed.back() == '.')
            fixed.pop_back();
    }
    text.assign(fixed.begin(), fixed.end());
}

TString::TString(const char* narrow) : TString(narrow, -1) {}

TString::TString(const char* narrow, int count) {
    // A negative count means the bytes run to the NUL; a null pointer leaves the text empty.
    if (narrow == nullptr)
        return;
    const size_t byteCount = count < 0 ? std::strlen(narrow) : static_cast<size_t>(count);
    text = FromCp1251(narrow, byteCount);
}

TString::TString(const char16_t* wide) {
    if (wide != nullptr)
        text = wide;
}

TString::TString(char16_t unit) : text(1, unit) {}

TString::TString(const std::u16string& wide) : text(wide) {}

TString::TString(const std::string& narrow, int codePage) {
    RequireCp1251(codePage);
    text = FromCp1251(narrow.data(), narrow.size());
}

TString TString::Hex(uint32_t value) {
    char digits[16];
    // The padding is spaces: 255 gives six spaces then "ff".
    std::snprintf(digits, sizeof digits, "%8x", static_cast<unsigned>(value));
    return TString(digits);
}

int TString::Find(const TString& what, int start) const {
    // A negative start counts from 0; a start past the end finds nothing and gives -1.
    if (start < 0)
        start = 0;
    const size_t found = text.find(what.text, static_cast<size_t>(start));
    return found == std::u16string::npos ? -1 : static_cast<int>(found);
}

TString TString::SubString(int start, int count) const {
    // A start equal to the length gives an empty text; a count past the end, or a negative one,
    // takes the rest.
    if (start < 0 || start > Length())
        throw std::out_of_range("TString::SubString start beyond the text");
    const size_t units = count < 0 ? std::u16string::npos : static_cast<size_t>(count);
    return TString(text.substr(static_cast<size_t>(start), units));
}

TString TString::Between(char16_t open, char16_t close) const {
    const size_t openAt = text.find(open);
    const int o = openAt == std::u16string::npos ? -1 : static_cast<int>(openAt);
    const size_t closeAt = o < 0 ? std::u16string::npos : text.find(close, openAt);
    const int c = closeAt == std::u16string::npos ? -1 : static_cast<int>(closeAt);
    const int count = c < 0 ? -1 : c - o - 1;
    // For "a(bc)d" with '(' and ')' this takes 2 units from index 2, giving "bc"; without the
    // opening unit it is SubString(0, -1), the whole text, and without the closing one everything
    // after the opening unit.
    return SubString(o + 1, count);
}

int TString::ToInt(bool hexadecimal) const {
    size_t at = 0;
    // Leading blanks and one sign are skipped in both bases.
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
        negative = text[at++] == u'-';

    if (hexadecimal) {
        if (at + 1 < text.size() && text[at] == u'0' &&
            (text[at + 1] == u'x' || text[at + 1] == u'X'))
            at += 2;
        uint32_t value = 0; // like "%X" into an unsigned int: digits beyond 32 bits wrap
        for (; at < text.size() && HexDigitValue(text[at]) >= 0; ++at)
            value = value * 16 + static_cast<uint32_t>(HexDigitValue(text[at]));
        // "-0x10" reads 16 and comes back as -16 through unsigned negation.
        return static_cast<int>(negative ? 0u - value : value);
    }

    // Saturate instead of overflowing, as the C runtime's conversions do.
    constexpr int64_t limit = int64_t(std::numeric_limits<int>::max()) + 1;
    int64_t magnitude = 0;
    // The magnitude stops at 2^31, so "-2147483648" gives the int minimum and larger numbers the
    // maximum; reading ends at the first non-digit, so "12ab" gives 12 and "" gives 0.
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at)
        magnitude = std::min(magnitude * 10 + (text[at] - u'0'), limit);
    const int64_t value = negative ? -magnitude : magnitude;
    return static_cast<int>(std::min<int64_t>(value, std::numeric_limits<int>::max()));
}

std::string TString::ToNarrow(int codePage) const {
    RequireCp1251(codePage);
    std::string narrow = ToCp1251(text);
    // The narrow form is a C string: it ends at the first NUL.
    narrow.resize(std::strlen(narrow.c_str()));
    return narrow;
}

bool TString::StartsWith(const TString& prefix) const {
    // A text shorter than the prefix compares unequal, so no length check is needed; an empty
    // prefix matches.
    return text.compare(0, prefix.text.size(), prefix.text) == 0;
}

TString TString::ToLower() const {
    TString lower(*this);
    for (char16_t& unit : lower.text) {
        // Only ASCII and Cyrillic letters change: А..Я (U+0410..U+042F) move up 0x20 to а..я, and
        // U+0400..U+040F move up 0x50, so Ё (U+0401) becomes ё (U+0451).
        if ((unit >= u'A' && unit <= u'Z') || (unit >= u'А' && unit <= u'Я'))
            unit += 0x20;
        else if (unit >= u'Ѐ' && unit <= u'Џ') // Ѐ..Џ, Ё among them
            unit += 0x50;
    }
    return lower;
}

TString& TString::operator+=(const TString& other) {
    text += other.text;
    return *this;
}

uint32_t TString::Hash() const {
    // An empty text hashes to the starting value 2166136261; each whole 16-bit unit, not each
    // byte, is mixed in.
    uint32_t hash = 2166136261u;
    for (char16_t unit : text)
        hash = (hash * 16777619u) ^ unit;
    return hash;
}

TString operator+(const TString& a, const TString& b) {
    TString sum(a);
    sum += b;
    return sum;
}

// Narrow operands are decoded as Windows-1251, and numbers are appended as decimal text before
// joining.
TString operator+(const TString& a, const char* narrow) {
    return a + TString(narrow);
}
TString operator+(const char* narrow, const TString& b) {
    return TString(narrow) + b;
}
TString operator+(const TString& a, const char16_t* wide) {
    return a + TString(wide);
}
TString operator+(const char16_t* wide, const TString& b) {
    return TString(wide) + b;
}
TString operator+(const TString& a, int32_t value) {
    return a + TString(value);
}
TString operator+(const TString& a, uint32_t value) {
    return a + TString(value);
}
