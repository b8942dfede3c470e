/*
 * Tests the free text helpers declared with TString: version comparison, rounding to whole numbers
 * and to one or two decimals, byte classification, and parsing a braced GUID into sixteen bytes.
 * Expected values are exact where a helper's result is exact. Elsewhere the tests check only the
 * sign or allow a tolerance.
 */
#include "support/TString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Maps any int to -1, 0 or 1, so only the sign of a comparison result is checked.
int Sign(int value) {
    return (value > 0) - (value < 0);
}

// The result is the difference of the first unequal components: 6 - 10 = -4 for "1.5.6" against
// "1.5.10". When one list runs out first, the longer one wins by exactly 1 whatever its extra
// value, so "3.0" beats "3". Reading stops at an empty component, so "1..5" counts as "1" and ".5"
// as an empty list.
TEST(CompareVersions, ComponentsNumerically) {
    struct Case {
        const char* a;
        const char* b;
        int result; // exact value
    };
    const Case cases[] = {
        {"1.5.6", "1.5.6", 0}, {"1.5.6", "1.5.10", -4}, {"1.5", "1.5.0", -1},
        {"2", "10", -8},       {"", "1", -1},           {"1", "", 1},
        {"", "", 0},           {"1..5", "1", 0},        {"1.2", "1..9", 1},
        {".5", "0", -1},       {"3.0", "3", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareVersions(c.a, c.b), c.result) << c.a << " vs " << c.b;
    EXPECT_GT(CompareVersions("1.10", "1.9"), 0);
}

// Subtracting these components would overflow int, yet the results keep the right sign.
TEST(CompareVersions, ExtremeComponentsKeepTheirSign) {
    EXPECT_GT(CompareVersions("2147483647", "-2147483648"), 0);
    EXPECT_LT(CompareVersions("-2147483648", "2147483647"), 0);
    EXPECT_EQ(Sign(CompareVersions("99999999999", "1")), 1);
}

TEST(Rounding, HalvesAwayFromZero) {
    const std::pair<double, int> cases[] = {
        {-0.5, -1}, {0.0, 0}, {0.5, 1}, {2.4, 2}, {-2.6, -3}, {1.49, 1},
    };
    for (const auto& [x, rounded] : cases)
        EXPECT_EQ(RoundToInt(x), rounded) << x;
}

// Values beyond int saturate at its ends, and NaN gives 0.
TEST(Rounding, OutOfRangeSaturates) {
    EXPECT_EQ(RoundToInt(1e20), std::numeric_limits<int>::max());
    EXPECT_EQ(RoundToInt(-1e20), std::numeric_limits<int>::min());
    EXPECT_EQ(RoundToInt(std::nan("")), 0);
}

TEST(Rounding, DecimalPlaces) {
    // Halves round away from zero for both signs, so 0.125 becomes 0.13 and -0.125 becomes -0.13.
    EXPECT_NEAR(RoundTo2(0.125), 0.13, 1e-12);
    EXPECT_NEAR(RoundTo2(-0.125), -0.13, 1e-12);
    EXPECT_NEAR(RoundTo2(21.456), 21.46, 1e-12);
    EXPECT_NEAR(RoundTo1(3.25), 3.3, 1e-12);
    EXPECT_NEAR(RoundTo1(-3.25), -3.3, 1e-12);
    // Beyond the bounds the scaled value would leave the 32-bit range.
    EXPECT_EQ(RoundTo1(214748364.56), 214748364.56);
    // Large values such as -1e12 - 0.37 come back exactly as given.
    EXPECT_EQ(RoundTo1(-1e12 - 0.37), -1e12 - 0.37);
    // Past its bound RoundTo2 rounds to one decimal instead, so 21474837.26 comes out near
    // 21474837.3.
    EXPECT_NEAR(RoundTo2(21474837.26), 21474837.3, 1e-6);
}

// Each flag admits one class, and set flags combine by or; with no flag set, no byte qualifies.
// Letters are ASCII letters plus bytes 0xC0 to 0xFF, and 0xA8 is not one.
TEST(IsCharOfClass, EachClassAlone) {
    struct Case {
        uint8_t byte;
        bool letter, digit, point, underscoreDash, blank;
    };
    const Case cases[] = {
        {'A', 1, 0, 0, 0, 0},
        {'z', 1, 0, 0, 0, 0},
        {0xC0, 1, 0, 0, 0, 0},
        {0xFF, 1, 0, 0, 0, 0},
        {0xA8, 0, 0, 0, 0, 0} /* Ё is outside 0xC0..0xFF */,
        {'5', 0, 1, 0, 0, 0},
        {'.', 0, 0, 1, 0, 0},
        {'_', 0, 0, 0, 1, 0},
        {'-', 0, 0, 0, 1, 0},
        {' ', 0, 0, 0, 0, 1},
        {',', 0, 0, 0, 0, 0},
        {'@', 0, 0, 0, 0, 0},
        {'[', 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsCharOfClass(c.byte, true, false, false, false, false), c.letter) << int(c.byte);
        EXPECT_EQ(IsCharOfClass(c.byte, false, true, false, false, false), c.digit) << int(c.byte);
        EXPECT_EQ(IsCharOfClass(c.byte, false, false, true, false, false), c.point) << int(c.byte);
        EXPECT_EQ(IsCharOfClass(c.byte, false, false, false, true, false), c.underscoreDash)
            << int(c.byte);
        EXPECT_EQ(IsCharOfClass(c.byte, false, false, false, false, true), c.blank) << int(c.byte);
        EXPECT_FALSE(IsCharOfClass(c.byte, false, false, false, false, false));
    }
    EXPECT_TRUE(IsCharOfClass('7', true, true, false, false, false));
}

// The first three dash-separated fields are stored least significant byte first, and the last
// eight bytes in text order. Hex digits are read in either case.
TEST(ParseGuid, FieldsLittleEndianThenBytes) {
    const std::vector<uint8_t> ports = {0x78, 0xE9, 0x36, 0x4D, 0x25, 0xE3, 0xCE, 0x11,
                                        0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18};
    EXPECT_EQ(ParseGuid("{4D36E978-E325-11CE-BFC1-08002BE10318}"), ports);
    EXPECT_EQ(ParseGuid("{4d36e978-e325-11ce-bfc1-08002be10318}"), ports);
}

// A GUID one hex digit short, or empty text, gives an empty vector rather than a partly filled
// one.
TEST(ParseGuid, TooShortGivesNothing) {
    EXPECT_TRUE(ParseGuid("{4D36E978-E325-11CE-BFC1-08002BE1031}").empty());
    EXPECT_TRUE(ParseGuid("").empty());
}

} // namespace
