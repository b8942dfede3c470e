// The simulated radio peripherals through the device model: their "#R" reports, the adding mode
// (register 63) and deletions (register 64) with the assignments the device keeps.
#include "sim/DeviceModelFixture.h"

#include <algorithm>
#include <optional>

namespace {

// The message bytes of a "#R:<caption> <type> :<bytes>$" line.
std::vector<int> MessageBytes(const TString& line) {
    // Takes the text after " :" up to "$" and reads each blank-separated token as a number. For
    // example, "#R:!1! TW2 :1 143 176 28$" gives {1, 143, 176, 28}.
    const int start = line.Find(TString(u" :")) + 2;
    const int end = line.Find(TString(u"$"), start);
    std::vector<int> bytes;
    for (int at = start; at < end;) {
        int next = line.Find(TString(u" "), at);
        // The last token has no blank after it and ends at "$".
        if (next < 0 || next > end)
            next = end;
        bytes.push_back(line.SubString(at, next - at).ToInt());
        at = next + 1;
    }
    return bytes;
}

// The receiver's rule: no 0 code, and every code's value (1, 2, 4, 8 or 16 bytes from 0xB0 on)
// complete.
bool IsWholeMessage(const std::vector<int>& bytes) {
    for (size_t at = 0; at < bytes.size();) {
        const int code = bytes[at++];
        if (code == 0)
            return false;
        // Codes below 0xB0 carry no value. From 0xB0 each step of 16 doubles the length: 176
        // (0xB0) takes 1 byte and 192 (0xC0) takes 2, so "143 192 139 11 176 28" is whole.
        const size_t valueLength = code >= 0xB0 ? size_t{1} << ((code >> 4) - 11) : 0;
        // A value cut short by the end of the message makes the message incomplete.
        if (bytes.size() - at < valueLength)
            return false;
        at += valueLength;
    }
    return true;
}

Lines Captions(const Lines& lines) {
    Lines captions;
    for (const TString& line : lines)
        captions.push_back(line.SubString(3, line.Find(TString(u" ")) - 3));
    return captions;
}

TEST_F(DeviceModelTest, PeripheralsReportInTurnSpreadOverTheInterval) {
    Start({.radioReportEveryMs = 3000});
    // With three peripherals the first report comes 1000 ms in, a third of the 3000 ms interval.
    EXPECT_EQ(model->MsUntilNextEvent(), 1000u);
    EXPECT_TRUE(Wait(999).frames.empty());
    const DecodedOutput first = Wait(2001);
    // Remote: arm, battery 100 %, about -60 dBm. Alarm module: guard on, hood closed, 3.0 V.
    // Thermometer: 2955 tenths of a kelvin, 22.5 °C.
    EXPECT_EQ(first.Lines(), (Lines{TString(u"#R:!1! TW2 :1 143 176 28$"),
                                    TString(u"#R:!2! AM :144 149 143 180 205 176 28$"),
                                    TString(u"#R:%3% TW1 :143 192 139 11 176 28$")}));
    for (const DeviceFrame& frame : first.frames)
        EXPECT_EQ(frame.kind, 0) << "a report must not complete an awaited reply";

    EXPECT_EQ(Wait(3000).Lines(), (Lines{TString(u"#R:!1! TW2 :2 143 176 31$"),
                                         TString(u"#R:!2! AM :144 149 143 180 208 176 31$"),
                                         TString(u"#R:%3% TW1 :143 192 145 11 176 31$")}))
        << "the readings drift a little from report to report";

    Start({});
    EXPECT_EQ(model->MsUntilNextEvent(), std::nullopt) << "interval 0 keeps them silent";
    EXPECT_TRUE(Wait(60000).frames.empty());
}

TEST_F(DeviceModelTest, EveryNthReportIsBrokenByAZeroCodeOrACutValueInTurn) {
    Start({.radioReportEveryMs = 300, .radioInvalidEvery = 4});
    const Lines lines = Wait(1200).Lines();
    ASSERT_EQ(lines.size(), 12u);
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(IsWholeMessage(MessageBytes(lines[i])), (i + 1) % 4 != 0)
            << ToCp1251(lines[i].Str());
    EXPECT_EQ(lines[3], TString(u"#R:!1! TW2 :2 0 143 176 31$"));
    EXPECT_EQ(lines[7], TString(u"#R:!2! AM :144 149 143 180 203 176$"));
    EXPECT_EQ(lines[11], TString(u"#R:%3% TW1 :143 0 192 141 11 176 29$"));
}

TEST_F(DeviceModelTest, AddingModeBringsANewDeviceAfterFiveSecondsOfModelTime) {
    // The hourly interval keeps the regular reports out of the way, so only the newly learned
    // device speaks.
    constexpr int Hour = 3600 * 1000; // the others keep quiet meanwhile
    Start({.radioReportEveryMs = Hour});
    EXPECT_EQ(Ask(u" #S63=60"), Lines{});
    // A new device is learned 5000 ms into the adding run, and it reports once, as a non-final
    // frame.
    EXPECT_EQ(model->MsUntilNextEvent(), 5000u);
    EXPECT_TRUE(Wait(4999).frames.empty());
    const DecodedOutput learned = Wait(1);
    EXPECT_EQ(learned.Lines(), Lines{TString(u"#R:!4! TW2 :1 143 176 28$")});
    ASSERT_EQ(learned.frames.size(), 1u);
    EXPECT_EQ(learned.frames[0].kind, 0);
    EXPECT_TRUE(Wait(55000).frames.empty()) << "one new device per adding run";
    EXPECT_EQ(Ask(u" #S63?"), Lines{TString(u"#S63:0")});

    Ask(u" #S63=60");
    // The second run learns the next device, numbered 5.
    EXPECT_EQ(Wait(5000).Lines(), Lines{TString(u"#R:%5% TW1 :143 192 139 11 176 28$")});

    // Stopped, or too short, before the device is learned: nothing appears.
    for (const char16_t* shorterRun : {u" #S63=0", u" #S63=4"}) {
        SCOPED_TRACE(ToCp1251(shorterRun));
        Ask(u" #S63=60");
        Wait(3000);
        // Stopping with 0, or setting 4 seconds three seconds into the run, means no device is
        // learned.
        Ask(shorterRun);
        EXPECT_TRUE(Wait(60000).frames.empty());
    }
    Ask(u" #S63=99999999");
    // Values above 86400 seconds, the length of a day, are held at 86400.
    EXPECT_EQ(Ask(u" #S63?"), Lines{TString(u"#S63:86400")}) << "held to a day";

    Start({});
    Ask(u" #S63=60");
    EXPECT_TRUE(Wait(60000).frames.empty()) << "a silent set learns nothing";
}

TEST_F(DeviceModelTest, NewDeviceJoinsTheReports) {
    Start({.radioReportEveryMs = 3000});
    Ask(u" #S63=60");
    Wait(5000);
    Lines captions = Captions(Wait(3000).Lines());
    // The captions are sorted because the test checks which devices report, not their order.
    std::sort(captions.begin(), captions.end());
    EXPECT_EQ(captions,
              (Lines{TString(u"!1!"), TString(u"!2!"), TString(u"!4!"), TString(u"%3%")}));
}

// Zones and users list captions, thermometer slots hold the bare number; 10 and 11 must survive
// the deletion of 1.
TEST_F(DeviceModelTest, DeletionAnswersOnRegister64AndClearsTheAssignments) {
    const struct {
        int parameter;
        const char16_t* before;
        const char16_t* after;
    } assignments[] = {
        {20, u"!1!", u"0"},          {21, u"!11! !1! !10!", u"!11! !10!"},
        {47, u"!1!  !12!", u"!12!"}, {57, u"!10!", u"!10!"},
        {318, u"1", u"0"},           {319, u"10", u"10"},
        {327, u"11", u"11"},
    };
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing" : "succeeding");
        // A failing deletion answers with result 1 and leaves every assignment and the reports of
        // !1! as they were.
        Start({.radioReportEveryMs = 3000, .radioDeletionFails = fails});
        for (const auto& a : assignments)
            model->SetParameter(a.parameter, a.before);

        const TString result = fails ? TString(u"#S64:1 1") : TString(u"#S64:1 0");
        EXPECT_EQ(Ask(u" #S64=1"), Lines{result});
        EXPECT_EQ(Ask(u" #S64?"), Lines{result});
        for (const auto& a : assignments)
            EXPECT_EQ(model->Parameter(a.parameter), TString(fails ? a.before : a.after))
                << a.parameter;
        const Lines captions = Captions(Wait(3000).Lines());
        EXPECT_EQ(std::count(captions.begin(), captions.end(), TString(u"!1!")), fails ? 1 : 0);
    }
}

// The programmer writes a list with blanks in brackets and a single token with one trailing blank.
TEST_F(DeviceModelTest, AssignmentsReadBackAsWritten) {
    const struct {
        int parameter;
        const char16_t* written;
        const char16_t* stored;
    } cases[] = {
        {47, u"(!12! !7!)", u"!12! !7!"},
        {20, u"!3! ", u"!3!"},
        {29, u"(!3! !4! !15!)", u"!3! !4! !15!"},
        {320, u"5", u"5"},
        {327, u"0", u"0"},
    };
    for (const auto& c : cases) {
        // Builds the decimal text of the parameter number for both the write and the read.
        const TString number(c.parameter);
        const TString reply = TString(u"#P") + number + u":" + c.stored;
        EXPECT_EQ(Ask(TString(u" #P") + number + u"=" + c.written), Lines{reply});
        EXPECT_EQ(Ask(TString(u" #P") + number + u"?"), Lines{reply});
    }
}

} // namespace
