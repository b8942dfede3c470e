/*
 * Pins the exact bytes JSONWriter produces: which characters are escaped and how, tab indentation
 * with " : " between name and value, buffer growth from any starting capacity, and the nesting
 * limit reported by throwing an int. Most cases pass through StringMember, which wraps one string
 * in a one-member object.
 */
#include "files/JSONWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Text(const JSONWriter& writer) {
    // The output is cut at Length(), so the string holds exactly what was written and no
    // terminator.
    return std::string(reinterpret_cast<const char*>(writer.Output()), writer.Length());
}

// The frame around the value is the 10 bytes {\n\t"E" : " before it and the 3 bytes "\n} after it,
// 13 in all; the growth test relies on both numbers.
std::string StringMember(const TString& value, size_t capacity = 10000) {
    JSONWriter writer(capacity);
    writer.BeginObject();
    writer.Member("E", value);
    writer.EndObject();
    return Text(writer);
}

TEST(JSONWriter, EscapesOnlyWhatTheFormatSays) {
    struct Case {
        std::u16string text;
        std::string written;
    };
    const Case cases[] = {
        {u"q\"b\\t\tr\rn\n", R"(q\"b\\t\tr\rn\n)"},
        {u"ф", R"(\u0444)"},
        {u"\u0080\u00ff\uABCD", R"(\u0080\u00FF\uABCD)"},
        {u"\U0001F600", R"(\uD83D\uDE00)"},   // one escape per UTF-16 unit
        {u"\x01\x1f\x7f/", "\x01\x1f\x7f/"},  // other ASCII, control characters too, as it is
        {std::u16string(u"ab\0cd", 5), "ab"}, // the text ends at a NUL
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringMember(TString(c.text)), "{\n\t\"E\" : \"" + c.written + "\"\n}")
            << c.written;
}

TEST(JSONWriter, ContainersAndScalarsAsMembersAndElements) {
    JSONWriter writer(10000);
    writer.BeginArray();
    writer.BeginObject();
    writer.Member("n", -2147483647 - 1);
    writer.Member("t", true);
    writer.Member("f", false);
    writer.EndObject();
    writer.BeginArray();
    writer.EndArray();
    writer.EndArray();
    EXPECT_EQ(Text(writer), "[\n\t{\n\t\t\"n\" : -2147483648,\n\t\t\"t\" : true,\n\t\t\"f\" : "
                            "false\n\t},\n\t[]\n]");
}

TEST(JSONWriter, GrowsBeforeAnyAppendCouldPassTheBuffer) {
    const std::u16string longText(5000, u'ж'); // 30000 bytes written from a tiny buffer
    for (size_t capacity : {size_t(0), size_t(1), size_t(101)}) {
        const std::string written = StringMember(TString(longText), capacity);
        // Each ж becomes one six-byte escape, so 5000 * 6 = 30000, plus the 13 bytes of frame.
        ASSERT_EQ(written.size(), 5000u * 6 + 13);
        EXPECT_EQ(written.substr(10, 12), R"(\u0436\u0436)");
    }
    JSONWriter writer(150);
    for (int element = 0; element < 40; ++element) {
        writer.BeginArray();
        writer.EndArray();
    }
    // After 40 empty arrays from a 150-byte start, at least 100 bytes must still be free beyond
    // the length.
    EXPECT_LE(writer.Length() + 100, writer.Capacity());
}

TEST(JSONWriter, NestingBeyondTwelveLevelsIsAProgrammingError) {
    JSONWriter writer(100);
    for (int level = 0; level < 13; ++level)
        writer.BeginArray(); // the 13th bracket is still indented by 12
    EXPECT_THROW(writer.BeginObject(), int);
    EXPECT_THROW(writer.Member("deep", 1), int);

    JSONWriter balanced(100);
    balanced.BeginArray();
    balanced.EndArray();
    // Closing with nothing open throws as well.
    EXPECT_THROW(balanced.EndArray(), int);
}

} // namespace
