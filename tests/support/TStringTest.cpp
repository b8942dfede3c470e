/*
 * Checks the TString conversions and helpers with GoogleTest, one test per family: construction
 * from integers, doubles, narrow and wide text, then searching, cutting, parsing, ordering,
 * hashing, joining, indexing and lower-casing. Each expected value is itself built as a TString,
 * so every comparison also relies on the narrow and wide constructors agreeing. Failures print
 * through the PrintTo in TStringPrinter.h. One test changes the numeric locale and puts it back to
 * "C" before it can return.
 */
#include "support/TString.h"
#include "TStringPrinter.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <map>
#include <stdexcept>
#include <unordered_map>

namespace {

TEST(TString, IntegerConstructors) {
    EXPECT_EQ(TString(int32_t(-5)), TString("-5"));
    // The minimum has no positive counterpart in int32_t, so this case catches a conversion that
    // negates the value before printing it.
    EXPECT_EQ(TString(std::numeric_limits<int32_t>::min()), TString("-2147483648"));
    EXPECT_EQ(TString(std::numeric_limits<uint32_t>::max()), TString("4294967295"));
    EXPECT_EQ(TString(uint32_t(0)), TString("0"));
}

// Width counts the whole text, and padding stops at eight zeros: 7 with width 20 gives one digit
// plus eight zeros, nine units in all. A width below the digit count, as 1 for "42", never cuts
// digits. Digits above nine are lower-case letters, so 35 in radix 36 is "z".
TEST(TString, RadixAndWidthPadWithAtMostEightZeros) {
    struct Case {
        uint32_t value;
        int radix, width;
        const char* text;
    };
    const Case cases[] = {
        {42, 10, 0, "42"},
        {42, 10, 5, "00042"},
        {42, 10, 1, "42"},
        {255, 16, 4, "00ff"},
        {5, 2, 0, "101"},
        {0, 10, 0, "0"},
        {7, 10, 20, "000000007"} /* eight zeros at most */,
        {35, 36, 0, "z"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TString(c.value, c.radix, c.width), TString(c.text))
            << c.value << " radix " << c.radix << " width " << c.width;
    // Radix 1 is refused with std::invalid_argument.
    EXPECT_THROW(TString(1u, 1, 0), std::invalid_argument);
}

// Hex pads with spaces, not zeros, to eight units, the width a full uint32_t needs.
TEST(TString, HexIsRightAlignedLowerCaseInEight) {
    EXPECT_EQ(TString::Hex(0), TString("       0"));
    EXPECT_EQ(TString::Hex(0x1F), TString("      1f"));
    EXPECT_EQ(TString::Hex(0xDEADBEEF), TString("deadbeef"));
}

// Magnitudes from 0.00001 up are written with six decimals, then trailing zeros and a bare point
// are dropped, so 123.4567 stays and 0.1234567 becomes 0.123457. Smaller nonzero magnitudes switch
// to exponent form with at most three significant digits, so -0.0000012345 gives -1.23e-06. Large
// values get no exponent, as 1e20 shows.
TEST(TString, DoubleConstructor) {
    const std::pair<double, const char*> cases[] = {
        {12.5, "12.5"},
        {3.0, "3"},
        {-0.25, "-0.25"},
        {0.0, "0"},
        {123.4567, "123.4567"},
        {0.1234567, "0.123457"},
        {0.000001, "1e-06"},
        {0.00001, "0.00001"},
        {100.0, "100"},
        {-7.5, "-7.5"},
        {1.5e-10, "1.5e-10"},
        {-0.0000012345, "-1.23e-06"},
        {1e20, "100000000000000000000"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(TString(value), TString(text)) << value;
}

TEST(TString, DoubleUsesPointWhateverTheLocale) {
    // The window library sets the user's locale at start-up; the text must not follow it.
    const char* chosen = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // German or Russian gives a decimal comma; when neither is installed, setlocale returns null
    // and leaves the numeric locale as it was.
    if (chosen == nullptr)
        chosen = std::setlocale(LC_NUMERIC, "ru_RU.UTF-8");
    EXPECT_EQ(TString(12.5), TString("12.5"));
    EXPECT_EQ(TString(0.000001), TString("1e-06"));
    // The locale is restored before the skip, because GTEST_SKIP returns from the test body and
    // would otherwise leave the comma in place for every later test in the process.
    std::setlocale(LC_NUMERIC, "C");
    if (chosen == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma installed";
}

TEST(TString, NarrowAndWideConstructors) {
    // Narrow text without a code page decodes these bytes the same way the explicit code page 1251
    // does further down.
    EXPECT_EQ(TString("\xC0\xFF"), TString(u"Ая"));
    // An explicit length keeps embedded NUL bytes, while -1 reads up to the terminator.
    EXPECT_EQ(TString("abc\0def", 7).Length(), 7);
    EXPECT_EQ(TString("abcdef", 3), TString("abc"));
    EXPECT_EQ(TString("abc", -1), TString("abc"));
    EXPECT_EQ(TString(std::string("\xC0z"), 1251), TString(u"Аz"));
    EXPECT_EQ(TString(u'Ж'), TString(u"Ж"));
    EXPECT_EQ(TString(std::u16string(u"дом")), TString(u"дом"));
    // A null pointer gives an empty string.
    EXPECT_TRUE(TString(static_cast<const char*>(nullptr)).IsEmpty());
    EXPECT_TRUE(TString().IsEmpty());
    // A code page other than the supported one, here 866, throws std::invalid_argument.
    EXPECT_THROW(TString(std::string("x"), 866), std::invalid_argument);
}

TEST(TString, ToNarrowEndsAtFirstNul) {
    // Conversion back to narrow text stops at the first NUL unit, so the five-unit source yields
    // two bytes.
    EXPECT_EQ(TString(std::u16string(u"Аб\0cd", 5)).ToNarrow(), std::string("\xC0\xE1"));
}

// Find returns the index of the first match at or after the start, or -1. A needle longer than the
// text, or a start at or past the length, also gives -1 without throwing.
TEST(TString, Find) {
    const TString text("abcabc");
    EXPECT_EQ(text.Find("bc"), 1);
    EXPECT_EQ(text.Find("bc", 2), 4);
    EXPECT_EQ(text.Find("x"), -1);
    EXPECT_EQ(text.Find("abcabcabc"), -1);
    EXPECT_EQ(text.Find("c", 6), -1);
    EXPECT_EQ(text.Find("c", 60), -1);
}

// The count is clipped to the end of the text, and -1 takes the rest. A start equal to the length
// gives an empty string; a start past it or below zero throws std::out_of_range.
TEST(TString, SubStringCutsCountAndRejectsStartBeyondLength) {
    const TString text("abcdef");
    EXPECT_EQ(text.SubString(2, 3), TString("cde"));
    EXPECT_EQ(text.SubString(4, 100), TString("ef"));
    EXPECT_EQ(text.SubString(2, -1), TString("cdef"));
    EXPECT_EQ(text.SubString(6, 1), TString());
    EXPECT_THROW(text.SubString(7, 1), std::out_of_range);
    EXPECT_THROW(text.SubString(-1, 1), std::out_of_range);
}

// Between returns what follows the first opening bracket up to the next closing one. Without an
// opening bracket the whole text comes back; without a closing one, the rest after the bracket. In
// "a)b(c)" the early ")" is ignored because the search for ")" starts after "(".
TEST(TString, Between) {
    const std::pair<const char*, const char*> cases[] = {
        {"ab(cd)ef", "cd"}, {"abcdef", "abcdef"}, {"ab(cd", "cd"},
        {"()", ""},         {"a)b(c)", "c"},      {"", ""},
    };
    for (const auto& [text, inside] : cases)
        EXPECT_EQ(TString(text).Between(u'(', u')'), TString(inside)) << text;
    // The port discovery use: the port name inside a friendly name.
    EXPECT_EQ(TString(u"USB-последовательный (COM3)").Between(u'(', u')'), TString("COM3"));
}

// Parsing skips leading blanks and tabs, takes an optional sign and stops at the first non-digit.
// It saturates at the int range, so "99999999999" gives 2147483647, and text with no digits gives
// 0.
TEST(TString, ToIntDecimal) {
    const std::pair<const char*, int> cases[] = {
        {"123", 123},
        {"  -45x", -45},
        {"+7", 7},
        {"\t 12 3", 12},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
        {"007", 7},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(TString(text).ToInt(), value) << text;
}

// Hex parsing accepts an optional 0x or 0X prefix and either letter case. It does not saturate:
// "FFFFFFFF" comes back as -1, the same 32-bit pattern.
TEST(TString, ToIntHexadecimal) {
    const std::pair<const char*, int> cases[] = {
        {"1F", 0x1F}, {"1f", 0x1F},           {"0x1A", 0x1A},   {"0XfF", 0xFF},
        {" 10", 16},  {"ABCDEFzz", 0xABCDEF}, {"FFFFFFFF", -1}, {"7fffffff", 0x7FFFFFFF},
        {"-1", -1},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(TString(text).ToInt(true), value) << text;
}

// Comparison runs unit by unit on unsigned values, and when one text is a prefix of the other the
// shorter one sorts first. There is no case folding, so "B" sorts before "a", and Я (0x042F) sorts
// before а (0x0430).
TEST(TString, OrderingComparesUnsignedCodeUnitsAndPrefixFirst) {
    EXPECT_TRUE(TString("ab") < TString("abc"));
    EXPECT_FALSE(TString("abc") < TString("ab"));
    EXPECT_TRUE(TString("B") < TString("a"));
    EXPECT_TRUE(TString(u"z") < TString(u"\uFFFF"));
    EXPECT_TRUE(TString(u"Я") < TString(u"а"));
    // An embedded NUL counts as a unit, so "a" and "a\0" differ.
    EXPECT_NE(TString("a"), TString("a\0", 2));
}

// Hash is 32-bit FNV-1 over the UTF-16 code units: it starts from the offset basis and multiplies
// by the prime before each xor.
TEST(TString, Fnv1Hash) {
    EXPECT_EQ(TString().Hash(), 2166136261u);
    // FNV-1 of one unit: (offset * prime) xor unit.
    EXPECT_EQ(TString("a").Hash(), (2166136261u * 16777619u) ^ 'a');
    // Hashing converted units makes narrow and wide spellings of the same text hash alike, and the
    // unordered_map lookups below depend on that.
    EXPECT_EQ(TString("COM3").Hash(), TString(u"COM3").Hash());
    EXPECT_NE(TString("COM3").Hash(), TString("COM4").Hash());
    std::unordered_map<TString, int> ports{{"COM3", 3}, {TString(u"порт"), 1}};
    EXPECT_EQ(ports.at(TString(u"COM3")), 3);
    EXPECT_EQ(ports.at(TString("\xEF\xEE\xF0\xF2")), 1);
}

TEST(TString, Concatenation) {
    TString text("a");
    text += TString(u"б");
    EXPECT_EQ(text, TString(u"aб"));
    EXPECT_EQ(TString("x") + TString("y"), TString("xy"));
    // A narrow char pointer on either side of + is converted as narrow text, so 0xC0 turns into А.
    EXPECT_EQ(TString("x") + "\xC0", TString(u"xА"));
    EXPECT_EQ("\xC0" + TString("x"), TString(u"Аx"));
    EXPECT_EQ(TString("x") + u"ё", TString(u"xё"));
    EXPECT_EQ(u"ё" + TString("x"), TString(u"ёx"));
    // Integers joined with + are written in decimal, including a uint32_t above the int32_t range.
    EXPECT_EQ(TString("n=") + int32_t(-3), TString("n=-3"));
    EXPECT_EQ(TString("n=") + uint32_t(4000000000u), TString("n=4000000000"));
}

// operator[] gives a writable reference to a code unit. CStr exposes the units NUL-terminated, so
// std::u16string can copy them.
TEST(TString, IndexingReadsAndWritesUnits) {
    TString text(u"дом");
    EXPECT_EQ(text[1], u'о');
    text[0] = u'Д';
    EXPECT_EQ(text, TString(u"Дом"));
    EXPECT_EQ(std::u16string(text.CStr()), u"Дом");
}

TEST(TString, StartsWith) {
    EXPECT_TRUE(TString("#P12=3").StartsWith("#P"));
    // An empty prefix always matches, and a prefix longer than the text never does.
    EXPECT_TRUE(TString("abc").StartsWith(TString()));
    EXPECT_FALSE(TString("#").StartsWith("#P"));
    EXPECT_FALSE(TString("#S").StartsWith("#P"));
}

// Lower-casing covers Latin, basic Cyrillic, Ё and extra letters such as Ђ, Џ and І, and leaves
// digits, blanks and punctuation untouched.
TEST(TString, ToLowerLatinAndCyrillic) {
    EXPECT_EQ(TString(u"ABC xyz ПРИВЕТ Ёлка ЯЁЂЏІ 1-_").ToLower(),
              TString(u"abc xyz привет ёлка яёђџі 1-_"));
}

} // namespace
