/*
 * Checks the Windows-1251 conversion behind TString. All 256 bytes must survive a trip to UTF-16
 * and back. Every byte except 0x98 must map to the same unit as the C library's iconv converter,
 * and 0x98 passes through as U+0098. Characters the code page lacks must become '?'. The iconv
 * comparison skips itself where the system has no CP1251 converter.
 */
#include "TStringPrinter.h"
#include "support/TString.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <string>

namespace {

std::string AllBytes() {
    std::string bytes;
    for (int byte = 0; byte < 256; ++byte)
        bytes.push_back(static_cast<char>(byte));
    return bytes;
}

// The C library's own CP1251 converter, an independent reference for the table.
char16_t ReferenceUnit(uint8_t byte) {
    // A fresh converter for each byte. A failure to open it or to convert returns 0, so a missing
    // converter shows up as a wrong unit rather than a crash.
    iconv_t converter = iconv_open("UTF-16LE", "CP1251");
    if (converter == iconv_t(-1))
        return 0;
    char in = static_cast<char>(byte);
    char out[4] = {};
    char* inAt = &in;
    char* outAt = out;
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    const size_t result = iconv(converter, &inAt, &inLeft, &outAt, &outLeft);
    iconv_close(converter);
    if (result == size_t(-1))
        return 0;
    // Reassembles the little-endian UTF-16 unit from the first two output bytes; out[0] = 0x10 and
    // out[1] = 0x04 give 0x0410.
    return static_cast<char16_t>(uint8_t(out[0]) | (uint8_t(out[1]) << 8));
}

TEST(Cp1251, EveryByteRoundTrips) {
    const std::string bytes = AllBytes();
    const std::u16string text = FromCp1251(bytes.data(), bytes.size());
    ASSERT_EQ(text.size(), 256u);
    EXPECT_EQ(ToCp1251(text), bytes);
    // Built from 256 narrow bytes starting with NUL, the string must keep every character rather
    // than stop at the embedded zero.
    EXPECT_EQ(TString(bytes.data(), 256).Length(), 256);
}

TEST(Cp1251, TableAgreesWithTheSystemConverter) {
    // 'A' must come back as U+0041; anything else, including the 0 returned on failure, means
    // there is no usable converter.
    if (ReferenceUnit('A') != u'A')
        GTEST_SKIP() << "no CP1251 converter in the C library";
    for (int byte = 0; byte < 256; ++byte) {
        if (byte == 0x98)
            continue; // unassigned in the code page; checked below
        const char narrow = static_cast<char>(byte);
        EXPECT_EQ(FromCp1251(&narrow, 1), std::u16string(1, ReferenceUnit(uint8_t(byte))))
            << "byte " << byte;
    }
}

TEST(Cp1251, UnassignedByte98PassesThrough) {
    EXPECT_EQ(FromCp1251("\x98", 1), std::u16string(1, u'\u0098'));
    EXPECT_EQ(ToCp1251(std::u16string(1, u'\u0098')), "\x98");
}

TEST(Cp1251, KnownLetters) {
    EXPECT_EQ(TString("\xC0\xFF"), TString(std::u16string{0x0410, 0x044F}));
    EXPECT_EQ(TString("\xC0\xFF").ToNarrow(), "\xC0\xFF");
    EXPECT_EQ(TString("\xA8\xB8\xB9\x88").ToNarrow(1251), "\xA8\xB8\xB9\x88");
    EXPECT_EQ(TString("\xA8\xB8\xB9\x88"), TString(u"Ёё№€"));
}

TEST(Cp1251, CharactersTheCodePageLacksBecomeQuestionMarks) {
    const std::pair<std::u16string, std::string> cases[] = {
        {u"é", "?"},                                        // Latin-1 letter outside the code page
        {u"a\u4E2Db", "a?b"},                               // CJK
        {u"\U0001F600", "?"},                               // a surrogate pair is one character
        {std::u16string(1, char16_t(0xD800)) + u"x", "?x"}, // lone surrogate
        {u"\u0081", "?"},                                   // C1 control: only U+0098 has a byte
        {u"Жé", "\xC6?"},
    };
    // Both the free function and TString::ToNarrow with its default code page must give the same
    // replacement.
    for (const auto& [text, narrow] : cases) {
        EXPECT_EQ(ToCp1251(text), narrow);
        EXPECT_EQ(TString(text).ToNarrow(), narrow);
    }
}

} // namespace
