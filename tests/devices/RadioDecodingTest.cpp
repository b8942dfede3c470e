// "#R" lines through the radio devices: the row they name, its type, the decoded message and
// the time, and the log entry of a message that does not decode.
#include "devices/RadioDecoding.h"
#include "devices/RadioFixture.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Every line names the row "!12!" with type TW1. Data follows "=" as blank-separated decimal
// values.
struct RadioCase {
    const char16_t* line;
    const char16_t* data; // decoded text of the row "!12!"
    const char* logged;   // bytes in the log entry, or nullptr for none
};

// The cases include lines that decode cleanly and lines that are logged with their values in hex.
// Lines with "@", "=$" or no data leave Data empty and log nothing. "x" is read as 0 and logged;
// "2$" still reads as 2. Trailing values that do not form a message are logged in full, as with
// "224 1 3".
const RadioCase Cases[] = {
    {u"#R:!12! TW1 =144 180 200", u"охрана включена; Напряжение питания 2.93", nullptr},
    {u"#R:!12! TW1 =192 134 11", u"температура 22", nullptr},
    {u"#R:!12! TW1 =176 96", u"уровень сигнала -26", nullptr},
    {u"#R:!12! TW1 =1 0 2", u"Постановка на охрану", "01 00 02 "},
    {u"#R:!12! TW1 =192 5", u"", "C0 05 "},
    {u"#R:!12! TW1 @144", u"", nullptr},
    {u"#R:!12! TW1 =$", u"", nullptr},
    {u"#R:!12! TW1 ", u"", nullptr},
    {u"#R:!12! TW1 =176 511", u"уровень сигнала -74", nullptr},
    {u"#R:!12! TW1 =176 128", u"уровень сигнала -138", nullptr},
    {u"#R:!12! TW1 =180 255", u"Напряжение питания 3.74", nullptr},
    {u"#R:!12! TW1 =180 0", u"Напряжение питания 0", nullptr},
    {u"#R:!12! TW1 =192 170 10", u"температура 0", nullptr},
    {u"#R:!12! TW1 =192 0 0", u"температура -273", nullptr},
    {u"#R:!12! TW1 =177 200 193 1 2 194 16 39",
     u"качество сигнала 200; значение ДУТ 513; B-константа 10000", nullptr},
    {u"#R:!12! TW1 =208 1 0 0 128", u"исключающее ИЛИ 2147483649", nullptr},
    {u"#R:!12! TW1 =135 146 148", u"состояние батареи 47 %; охрана отключена; капот открыт",
     nullptr},
    {u"#R:!12! TW1 =1 147 3 181 9 2", u"Постановка на охрану; Снятие с охраны", nullptr},
    {u"#R:!12! TW1 =224 1 3 3 3 3 3 3 3", u"Постановка на охрану", nullptr},
    {u"#R:!12! TW1 =224 1 3", u"", "E0 01 03 "},
    {u"#R:!12! TW1 =240 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 144", u"охрана включена", nullptr},
    {u"#R:!12! TW1 =240 144 3", u"", "F0 90 03 "},
    {u"#R:!12! TW1 =1 2$ 144", u"Постановка на охрану; Снятие с охраны", nullptr},
    {u"#R:!12! TW1 =1 x 2", u"Постановка на охрану", "01 00 02 "},
    {u"#R:!12! TW1 =-1", u"", "FF "},
    // A value after two blanks is read from the first of them on, and again after the second.
    {u"#R:!12! TW1 =1  2", u"Постановка на охрану; Снятие с охраны; Снятие с охраны", nullptr},
};

// A fresh fixture per case keeps rows and log entries from earlier cases out of the checks. Time
// must be hh:mm:ss. The log entry must begin with the prefix followed by the expected hex values.
TEST(RadioDecoding, LinesFillTheirRowAndLogWhatDoesNotDecode) {
    for (const RadioCase& c : Cases) {
        RadioFixture fixture;
        fixture.radio.HandleRadioReply(TString(c.line));
        const QString line = QString::fromStdU16String(c.line);
        ASSERT_EQ(fixture.Captions(), QStringList{"!12!"}) << line.toStdString();
        EXPECT_EQ(fixture.Cell(u"!12!", RadioColumn::Type), "TW1");
        EXPECT_EQ(fixture.Cell(u"!12!", RadioColumn::Data), QString::fromStdU16String(c.data))
            << line.toStdString();
        EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$")
                        .match(fixture.Cell(u"!12!", RadioColumn::Time))
                        .hasMatch());
        const std::string log = fixture.Log();
        const size_t entry = log.find("Incorrect radio data:\t");
        if (c.logged)
            EXPECT_NE(log.find(std::string("Incorrect radio data:\t") + c.logged),
                      std::string::npos)
                << line.toStdString() << "\n"
                << log;
        else
            EXPECT_EQ(entry, std::string::npos) << line.toStdString();
    }
}

// Without a recognised caption, or without the blank that ends the type, a line adds no row at
// all.
TEST(RadioDecoding, LinesWithoutADeviceOrTheirBlanksAreIgnored) {
    RadioFixture fixture;
    for (const char16_t* line : {u"#R:@12 TW1 =1", u"#R:", u"#R", u"", u"#R:!12!", u"#R:!12! TW1"})
        fixture.radio.HandleRadioReply(TString(line));
    EXPECT_TRUE(fixture.Captions().isEmpty());
}

// A second line for %7% reuses the row, replaces the type and clears the data. The thermometer
// column set by hand stays untouched.
TEST(RadioDecoding, ANewLineOverwritesTypeDataAndTimeOnly) {
    RadioFixture fixture;
    fixture.radio.HandleRadioReply(TString(u"#R:%7% TW2 =192 134 11"));
    RadioDeviceList::SetSubItem(fixture.Row(u"%7%"), RadioColumn::Thermometer,
                                TString(u"Термометр  1"));
    fixture.radio.HandleRadioReply(TString(u"#R:%7% TW3 @"));
    EXPECT_EQ(fixture.Captions(), QStringList{"%7%"});
    EXPECT_EQ(fixture.Cell(u"%7%", RadioColumn::Type), "TW3");
    EXPECT_EQ(fixture.Cell(u"%7%", RadioColumn::Data), "");
    EXPECT_EQ(fixture.Cell(u"%7%", RadioColumn::Thermometer), "Термометр  1");
}

} // namespace
