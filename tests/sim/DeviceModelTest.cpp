// The device model on the byte level: frames in as the programmer writes them, frames out
// checked with the link's own frame scanner.
#include "sim/model/DeviceModel.h"
#include "common/TempFolder.h"
#include "sim/DeviceModelFixture.h"

#include <gtest/gtest.h>

namespace {

TEST_F(DeviceModelTest, KeepAliveFromTheWireGetsOnePresenceFrame) {
    // The frame is written as literal wire bytes instead of through CommandFrame, so the model's
    // own reading of the wire format is checked.
    const uint8_t keepAlive[] = {0x02, 0x54, 0x77, 0x02, 0x00, 0x01, 0x01, 0x00, 0xFA, 0x05};
    model->Receive(keepAlive, sizeof keepAlive, AnyRate);
    const DecodedOutput output = Decode(model->TakeOutput());

    ASSERT_EQ(output.frames.size(), 1u);
    EXPECT_EQ(output.frames[0].kind, 1);
    EXPECT_EQ(output.frames[0].flags, 0);
    EXPECT_EQ(output.frames[0].payload[0], 0x01);
    EXPECT_EQ(output.frames[0].Text(), TString(u"Korvan"));
    // The keep-alive is logged as an empty command.
    EXPECT_EQ(model->ReceivedCommands(), Lines{TString()});
}

TEST_F(DeviceModelTest, VersionLineCarriesConfigurationAndHardwareInWindows1251) {
    const uint8_t ver[] = {0x02, 0x54, 0x77, 0x02, 0x00, 0x01, 0x05,
                           0x20, 0x76, 0x65, 0x72, 0x00, 0x85, 0x79};
    model->Receive(ver, sizeof ver, AnyRate);
    const DecodedOutput output = Decode(model->TakeOutput());

    ASSERT_EQ(output.frames.size(), 1u);
    EXPECT_EQ(output.frames[0].kind, 1);
    EXPECT_EQ(output.frames[0].flags, 0);
    // The expected payload is a leading blank 0x20, the line converted to Windows-1251, then a
    // NUL.
    const std::string line = ToCp1251(u"ver: Korvan GSM Конфигурация 1.58 HV401");
    std::vector<uint8_t> expected{0x20};
    expected.insert(expected.end(), line.begin(), line.end());
    expected.push_back(0);
    EXPECT_EQ(output.frames[0].payload, expected);
    EXPECT_EQ(model->ReceivedCommands(), Lines{TString(u" ver")});

    // Hardware 401 and configuration 1.58 are what a default model reports. Start with other
    // options changes both numbers in the line.
    Start({.hardwareVersion = 414, .configVersion = u"1.45"});
    EXPECT_EQ(Ask(u" ver"), Lines{TString(u"ver: Korvan GSM Конфигурация 1.45 HV414")});
}

TEST_F(DeviceModelTest, CommandsGetTheirReplyLinesLastFrameFinal) {
    const struct {
        const char16_t* command;
        Lines reply;
    } cases[] = {
        {u" #S6?", {TString(u"#S6:127")}},
        {u" #S54?", {TString(u"#S54:860000000000001")}},
        {u" #S0?", {TString(u"#S0:0")}},
        {u" gsm?", {TString(u"Уровень сигнала=17, Оператор=XYZ, 1")}},
        {u" #S15=1", {TString(u"#S15:1")}},
        {u" #S15?", {TString(u"#S15:1")}},
        // Sent without awaiting a reply, so it gets none.
        {u" #S63=1", {}},
        {u" #S64?", {TString(u"#S64:0")}},
        // The programmer reads a deletion result as "<number> <result>", result 0 meaning done.
        {u" #S64=17", {TString(u"#S64:17 0")}},
        {u" #S64?", {TString(u"#S64:17 0")}},
        {u" #S99?", {TString(u"#S99:0")}},
        {u" #P12?", {TString(u"#P12:0")}},
        {u" #P0?", {TString(u"#P0:Пользователь 1")}},
        {u" #P327?", {TString(u"#P327:0")}},
        {u" TMCLR", {TString(u"Очистка памяти ключей"), TString(u"Память ключей очищена")}},
        {u" TMSET", {TString(u"Приложите ключ к считывателю")}},
        {u"Сброс логина", {TString(u"Логин сброшен")}},
        {u" verx", {TString(u"ERROR")}},
        {u" #P?", {TString(u"ERROR")}},
        {u" #Sx?", {TString(u"ERROR")}},
        {u" #P12", {TString(u"ERROR")}},
    };
    // The cases share one model, so a write is seen by the read after it: #S15=1 then #S15? reads
    // 1, and #S64=17 leaves "17 0" for the next #S64?.
    for (const auto& c : cases) {
        SCOPED_TRACE(ToCp1251(c.command));
        const DecodedOutput output = Send(c.command);
        EXPECT_EQ(output.Lines(), c.reply);
        EXPECT_EQ(output.frames.empty(), c.reply.empty());
        for (size_t i = 0; i < output.frames.size(); ++i) {
            EXPECT_EQ(output.frames[i].flags, 0);
            // Only the last frame of a reply has kind 1. The two lines of TMCLR come as kinds 0
            // and 1.
            EXPECT_EQ(output.frames[i].kind, i + 1 == output.frames.size() ? 1 : 0);
            EXPECT_EQ(output.frames[i].payload.front(), 0x20);
            EXPECT_EQ(output.frames[i].payload.back(), 0x00);
        }
    }
    // Every case is logged, the unanswered #S63=1 included, so index 16 is the Cyrillic command.
    // It is logged exactly as sent, with no leading blank.
    EXPECT_EQ(model->ReceivedCommands().size(), std::size(cases));
    EXPECT_EQ(model->ReceivedCommands()[16], TString(u"Сброс логина"));
}

// Values arrive as the programmer's writer sends them: a text without blanks followed by one blank,
// a text with blanks in brackets, numbers bare. Reading back gives the text the user typed.
TEST_F(DeviceModelTest, ParameterWritesStoreTheUsersTextAndReadBackTheSame) {
    // Stripping is done once: "((a b))" keeps its inner brackets. A trailing blank wins over
    // brackets, so "(abc) " keeps "(abc)". A single blank stores the empty text.
    const struct {
        const char16_t* written;
        const char16_t* stored;
    } cases[] = {
        {u"3", u"3"},          {u"abc ", u"abc"}, {u" ", u""},
        {u"(a b)", u"a b"},    {u"(  )", u"  "},  {u"((a b))", u"(a b)"},
        {u"(abc) ", u"(abc)"}, {u"(a )", u"a "},  {u"(Иванов Пётр)", u"Иванов Пётр"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToCp1251(c.written));
        const TString stored(c.stored);
        // The answer to the write already shows the stored value, the same line that the read then
        // gives.
        EXPECT_EQ(Ask(TString(u" #P40=") + c.written), Lines{TString(u"#P40:") + stored});
        EXPECT_EQ(Ask(u" #P40?"), Lines{TString(u"#P40:") + stored});
        EXPECT_EQ(model->Parameter(40), stored);
    }
}

TEST_F(DeviceModelTest, OlderConfigurationAnswersWritesWithOkAndHonoursTheAppendedReadBack) {
    Start({.configVersion = u"1.45"});

    // Configuration 1.45 answers a write with a single final "OK" frame instead of the value.
    const DecodedOutput plain = Send(u" #P21=abc ");
    EXPECT_EQ(plain.Lines(), Lines{TString(u"OK")});
    EXPECT_EQ(plain.frames[0].kind, 1);

    // A read appended in the same command turns the "OK" frame into kind 0 and adds the read-back
    // as the final frame.
    const DecodedOutput withReadBack = Send(u" #P21=(x y) #P21?");
    EXPECT_EQ(withReadBack.Lines(), (Lines{TString(u"OK"), TString(u"#P21:x y")}));
    EXPECT_EQ(withReadBack.frames[0].kind, 0);
    EXPECT_EQ(withReadBack.frames[1].kind, 1);
    EXPECT_EQ(model->Parameter(21), TString(u"x y"));
}

TEST_F(DeviceModelTest, ParameterFileRoundTripKeepsEveryValue) {
    TempFolder folder;
    const TString path((folder / "device.par").string().c_str());
    // The values cover a literal backslash-n, a real newline and carriage return, trailing blanks
    // and the empty text, none of which may be changed by the file.
    const Lines values = {TString(u"Склад №2"), TString(u"a\\nb"), TString(u"line\nbreak\r"),
                          TString(u"trailing  "), TString(u"")};
    for (size_t i = 0; i < values.size(); ++i)
        model->SetParameter(300 + static_cast<int>(i), values[i]);
    Ask(u" #P45=(%1% %2%)");
    // The revision is taken after the last change, so the write at the end must move it.
    const uint32_t revision = model->ParameterRevision();
    ASSERT_TRUE(model->SaveParameters(path));

    DeviceModel reloaded;
    // Loading a file that does not exist reports false.
    EXPECT_FALSE(reloaded.LoadParameters(TString((folder / "absent.par").string().c_str())));
    ASSERT_TRUE(reloaded.LoadParameters(path));
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(reloaded.Parameter(300 + static_cast<int>(i)), values[i]);
    EXPECT_EQ(reloaded.Parameter(45), TString(u"%1% %2%"));
    // Parameter 46 was never written in this test, and it reads "0" after the reload.
    EXPECT_EQ(reloaded.Parameter(46), TString(u"0"));

    Ask(u" #P46=1");
    EXPECT_NE(model->ParameterRevision(), revision);
}

TEST_F(DeviceModelTest, GuardExitDelayCountsDownInTenthsThenReadsOn) {
    // The first request starts the count at 300 tenths. After 10000 ms, 200 remain.
    EXPECT_EQ(Ask(u" #S0=1"), Lines{TString(u"#S0:300")});
    model->Advance(10000);
    EXPECT_EQ(Ask(u" #S0?"), Lines{TString(u"#S0:200")});
    EXPECT_EQ(Ask(u" #S0=1"), Lines{TString(u"#S0:200")}) << "a second request must not restart it";
    // At 29899 ms 101 ms are left, which reads as 2 because part of a tenth counts as a whole one.
    // At 30000 ms the delay is over and the register reads 1.
    model->Advance(19899);
    EXPECT_EQ(Ask(u" #S0?"), Lines{TString(u"#S0:2")});
    model->Advance(101);
    EXPECT_EQ(Ask(u" #S0?"), Lines{TString(u"#S0:1")});
    EXPECT_EQ(Ask(u" #S0=0"), Lines{TString(u"#S0:0")});
    model->Advance(60000);
    EXPECT_EQ(Ask(u" #S0?"), Lines{TString(u"#S0:0")});

    // With no exit delay the register reads 1 at once.
    Start({.exitDelayTenths = 0});
    EXPECT_EQ(Ask(u" #S0=1"), Lines{TString(u"#S0:1")});
}

TEST_F(DeviceModelTest, RadioAddingModeRunsOutInSeconds) {
    Ask(u" #S63=60");
    model->Advance(59001);
    // At 59001 ms, 999 ms are left and read as 1 second; at 60000 ms the register reads 0.
    EXPECT_EQ(Ask(u" #S63?"), Lines{TString(u"#S63:1")});
    model->Advance(999);
    EXPECT_EQ(Ask(u" #S63?"), Lines{TString(u"#S63:0")});
}

TEST_F(DeviceModelTest, AnswersOnlyFramesWrittenAtItsRate) {
    Start({.answerBaud = 115200});
    // A frame written at another rate is neither answered nor logged.
    EXPECT_TRUE(Send(TString(), 9600).frames.empty());
    EXPECT_TRUE(model->ReceivedCommands().empty());

    // A frame cut by a rate change is garbage as a whole.
    const std::vector<uint8_t> ver = CommandFrame(u" ver");
    // The first five bytes come at the right rate and the rest at 9600, so nothing is answered.
    // The log below shows that only the later, whole " ver" was taken.
    model->Receive(ver.data(), 5, 115200);
    model->Receive(ver.data() + 5, ver.size() - 5, 9600);
    EXPECT_TRUE(model->TakeOutput().empty());

    EXPECT_EQ(Send(u" ver", 115200).frames.size(), 1u);
    EXPECT_EQ(model->ReceivedCommands(), Lines{TString(u" ver")});

    Start({.answerBaud = 9600});
    EXPECT_TRUE(Send(TString(), 115200).frames.empty());
    EXPECT_EQ(Send(TString(), 9600).frames.size(), 1u);
}

TEST_F(DeviceModelTest, FramesSplitOrPrecededByNoiseAreStillAnswered) {
    std::vector<uint8_t> bytes = {0x00, 0x02, 0x54, 0x00, 0xFF};
    const std::vector<uint8_t> frame = CommandFrame(u" #S6?");
    bytes.insert(bytes.end(), frame.begin(), frame.end());
    // Leading noise and then the frame are fed three bytes per write, so the frame is split across
    // several writes.
    for (size_t i = 0; i < bytes.size(); i += 3)
        model->Receive(bytes.data() + i, std::min<size_t>(3, bytes.size() - i), AnyRate);
    EXPECT_EQ(Decode(model->TakeOutput()).Lines(), Lines{TString(u"#S6:127")});
}

TEST_F(DeviceModelTest, StopAfterCommandsFallsSilentButKeepsListening) {
    Start({.stopAfterCommands = 2});
    EXPECT_EQ(Send(TString()).frames.size(), 1u);
    EXPECT_EQ(Send(u" ver").frames.size(), 1u);
    // After two commands the device answers nothing more, yet all four commands are still logged.
    EXPECT_TRUE(Send(TString()).frames.empty());
    EXPECT_TRUE(Send(u" #S6?").frames.empty());
    EXPECT_EQ(model->ReceivedCommands().size(), 4u);
}

TEST_F(DeviceModelTest, DropEveryNthReplyFrameLosesExactlyThose) {
    Start({.dropEveryNthReply = 2});
    // With dropEveryNthReply 2, the second and fourth replies are lost.
    const Lines replies[] = {Ask(u" #S6?"), Ask(u" #S0?"), Ask(u" #S6?"), Ask(u" #S0?")};
    EXPECT_EQ(replies[0], Lines{TString(u"#S6:127")});
    EXPECT_TRUE(replies[1].empty());
    EXPECT_EQ(replies[2], Lines{TString(u"#S6:127")});
    EXPECT_TRUE(replies[3].empty());
}

TEST_F(DeviceModelTest, CorruptEveryNthFrameDamagesOnlyItsChecksum) {
    Start({.corruptEveryNthFrame = 3});
    int damaged = 0;
    for (int i = 1; i <= 6; ++i) {
        const DecodedOutput output = Send(u" #S6?");
        damaged += output.badChecksums;
        // Frames 3 and 6 fail their checksum, so Decode counts them and yields no frame for them.
        EXPECT_EQ(output.badChecksums, i % 3 == 0 ? 1 : 0) << "frame " << i;
        EXPECT_EQ(output.frames.size(), i % 3 == 0 ? 0u : 1u);
    }
    EXPECT_EQ(damaged, 2);
}

TEST_F(DeviceModelTest, NoiseGoesBeforeEveryFrameWithoutHidingIt) {
    Start({.noiseBetweenFrames = true});
    const std::vector<uint8_t> frame = CommandFrame(u" TMCLR");
    model->Receive(frame.data(), frame.size(), AnyRate);
    const std::vector<uint8_t> wire = model->TakeOutput();
    // Noise comes before the first frame, so the wire does not open with LinkFrame::Start, yet
    // both lines decode with no bad checksum and no kept bytes.
    EXPECT_NE(wire.front(), LinkFrame::Start);
    const DecodedOutput output = Decode(wire);
    EXPECT_EQ(output.Lines(),
              (Lines{TString(u"Очистка памяти ключей"), TString(u"Память ключей очищена")}));
    EXPECT_EQ(output.badChecksums, 0);
    EXPECT_EQ(output.keptBytes, 0u);
}

TEST_F(DeviceModelTest, UnplugAfterModelTimeSilencesTheDevice) {
    Start({.unplugAfterMs = 1000, .radioLines = {u"#R:!1! AM :1$"}, .radioEveryMs = 100});
    model->Advance(999);
    EXPECT_FALSE(model->Unplugged());
    model->Advance(1);
    EXPECT_TRUE(model->Unplugged());
    // Radio lines queued every 100 ms before the unplug are discarded. After it, both commands and
    // EmitUnsolicitedLine produce nothing.
    EXPECT_TRUE(model->TakeOutput().empty()) << "what was not yet on the wire is lost";
    EXPECT_TRUE(Send(TString()).frames.empty());
    model->EmitUnsolicitedLine(u"#R:!1! AM :1$");
    EXPECT_TRUE(model->TakeOutput().empty());
}

TEST_F(DeviceModelTest, RadioLinesArriveUnaskedInFramesThatAreNotFinal) {
    model->EmitUnsolicitedLine(u"#R:%5% TW1 :144 176 40$");
    const DecodedOutput asked = Decode(model->TakeOutput());
    ASSERT_EQ(asked.frames.size(), 1u);
    // An unsolicited line has kind 0, so it never completes an awaited reply.
    EXPECT_EQ(asked.frames[0].kind, 0);
    EXPECT_EQ(asked.frames[0].flags, 0);
    EXPECT_EQ(asked.frames[0].Text(), TString(u"#R:%5% TW1 :144 176 40$"));

    Start({.radioLines = {u"#R:!1! AM :1$", u"#R:%2% TW2 :145$"}, .radioEveryMs = 500});
    model->Advance(499);
    EXPECT_TRUE(model->TakeOutput().empty());
    // The model reaches 1200 ms with lines due at 500 and 1000, so both lines come in their order.
    // At 1500 the list starts over with the first line.
    model->Advance(701);
    EXPECT_EQ(Decode(model->TakeOutput()).Lines(),
              (Lines{TString(u"#R:!1! AM :1$"), TString(u"#R:%2% TW2 :145$")}));
    model->Advance(300);
    EXPECT_EQ(Decode(model->TakeOutput()).Lines(), Lines{TString(u"#R:!1! AM :1$")});
}

// The simulator sleeps exactly this long when the programmer is silent.
TEST_F(DeviceModelTest, NextEventIsTheNearerOfRadioLineAndUnplugging) {
    Ask(u" #S0=1");
    // An exit delay counting down is not an event, and neither is a radio interval with no lines
    // to send.
    EXPECT_EQ(model->MsUntilNextEvent(), std::nullopt) << "a running exit delay sends nothing";
    Start({.radioEveryMs = 100});
    EXPECT_EQ(model->MsUntilNextEvent(), std::nullopt) << "no radio line to send";

    Start({.unplugAfterMs = 1000, .radioLines = {u"#R:!1! AM :1$"}, .radioEveryMs = 300});
    EXPECT_EQ(model->MsUntilNextEvent(), 300u);
    model->Advance(250);
    // 300 ms minus the 250 ms just passed leaves 50.
    EXPECT_EQ(model->MsUntilNextEvent(), 50u);
    model->Advance(50);
    EXPECT_EQ(Decode(model->TakeOutput()).frames.size(), 1u);
    EXPECT_EQ(model->MsUntilNextEvent(), 300u);
    model->Advance(500);
    // At 800 ms the next line is due at 900, 100 ms away. At 900 the next line is due at 1200, but
    // the unplug at 1000 comes first.
    EXPECT_EQ(model->MsUntilNextEvent(), 100u);
    model->Advance(100);
    EXPECT_EQ(model->MsUntilNextEvent(), 100u) << "unplugging comes before the next radio line";
    model->Advance(100);
    EXPECT_TRUE(model->Unplugged());
    EXPECT_EQ(model->MsUntilNextEvent(), std::nullopt);
}

TEST_F(DeviceModelTest, OverlongLineIsCutToFitOneFrame) {
    // The 400 Cyrillic letters are one byte each in Windows-1251, which together with the blank
    // and "#P7:" exceeds one frame. The payload is cut to exactly MaxPayload and still ends with
    // its NUL.
    model->SetParameter(7, TString(std::u16string(400, u'ж')));
    const DecodedOutput output = Send(u" #P7?");
    ASSERT_EQ(output.frames.size(), 1u);
    EXPECT_EQ(output.frames[0].payload.size(), LinkFrame::MaxPayload);
    EXPECT_EQ(output.frames[0].payload.back(), 0);
}

} // namespace
