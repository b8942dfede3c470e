// The device text of parameter lines: write lines by value and configuration version, and the
// parts of a parameter reply.
#include "config/ParameterReply.h"
#include "config/WriteLine.h"
#include "qtsupport/QtText.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

struct WriteCase {
    const char16_t* text;
    const char16_t* configVersion;
    const char16_t* line;
};

TEST(WriteLine, PlainTextIsClosedOrBracketedAndOlderConfigurationsReadBack) {
    const WriteCase cases[] = {
        {u"x", u"1.58", u" #P40=x "},
        {u"", u"1.58", u" #P40= "},
        {u"a b", u"1.58", u" #P40=(a b)"},
        {u"   ", u"1.60", u" #P40=(   )"},
        {u"a b", u"1.45", u" #P40=(a b) #P40?"},
        {u"x", u"1.57.9", u" #P40=x  #P40?"},
        {u"x", u"", u" #P40=x  #P40?"}, // no version line parsed yet
    };
    QLineEdit edit;
    Parameter parameter;
    parameter.number = 40;
    parameter.control = &edit;
    for (const WriteCase& c : cases) {
        edit.setText(QString::fromUtf16(c.text));
        EXPECT_EQ(WriteLine(parameter, TString(c.configVersion)), TString(c.line))
            << ToQString(TString(c.line)).toStdString();
    }
}

TEST(ParameterReply, NumberAndValueAroundTheFirstColonFromTheFourthCharacter) {
    const auto reply = ParseParameterReply(TString(u"#P12: a:b "));
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->number, 12);
    EXPECT_EQ(reply->value, TString(u" a:b "));
    EXPECT_FALSE(ParseParameterReply(TString(u"#P12")).has_value());
    EXPECT_FALSE(ParseParameterReply(TString(u"#P:")).has_value()); // the colon is too early
    EXPECT_EQ(ParseParameterReply(TString(u"#Pxy:1"))->number, std::nullopt);
}

} // namespace
