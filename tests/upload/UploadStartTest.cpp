// Starting, cancelling and replacing uploads on the session's link.
#include "upload/UploadFixture.h"

#include <algorithm>

namespace {

class UploadStart : public UploadTest {
protected:
    // Each test begins with a session, since StartUpload refuses a link without one (see
    // UploadWithoutSession).
    UploadStart() { Connect(); }
};

// Firmware for the prompt protocol: one record of eight bytes, as hexadecimal text.
Bytes HexFirmware() {
    const std::string text = "00080102030405060708\r\n";
    return Bytes(text.begin(), text.end());
}

// An empty file is refused before anything is written: one Finished message, the wire unchanged
// since the start mark and no upload installed on the port.
TEST_F(UploadStart, ReadableButEmptyFileEndsAtOnceWithoutTouchingTheLine) {
    EXPECT_FALSE(Start(UploadKind::Firmware, {}, 401));
    EXPECT_EQ(port->events, std::vector<std::string>{"Finished:Файл не найден."});
    EXPECT_EQ(wire.size(), startOfUpload);
    EXPECT_EQ(port->Upload(), nullptr);
}

// Without Connect there is no session, so StartUpload returns false without even a Finished
// notification and nothing reaches the line end.
TEST(UploadWithoutSession, DoesNotStart) {
    TempFolder folder;
    ManualClock clock;
    WritePacer pacer{clock};
    MemoryLinePair pair = MakeMemoryLine(&clock);
    UploadPort port(std::move(pair.line), TString(u"COM3"), TString(u"(COM3)"), pacer);
    EXPECT_FALSE(StartUpload(port, UploadKind::Sounds, Counting(10), 401));
    EXPECT_TRUE(port.events.empty());
    EXPECT_TRUE(pair.end->TakeWritten().empty());
}

TEST_F(UploadStart, DropsTheQueuedCommandsAndSuspendsThePump) {
    port->Enqueue(TString(u" #P1?"), true, false);
    port->Enqueue(TString(u" #P2?"), true, false);
    ASSERT_EQ(port->QueueLength(), 1u);
    ASSERT_TRUE(Start(UploadKind::Sounds, Counting(10), 401));
    EXPECT_EQ(port->QueueLength(), 0u);
    // Two ticks (200 ms) show only the upload's frames: the 10 bytes at offset 0, then a
    // zero-length frame at offset 10.
    Tick(2);
    EXPECT_EQ(SentPayloads(), (std::vector<std::string>{"8:3@0+10", "6:3@10+0"}))
        << "no keep-alive, no poll";
}

TEST_F(UploadStart, CancelDuringTheBootPromptHandsTheLineBack) {
    ASSERT_TRUE(Start(UploadKind::Firmware, HexFirmware(), 50));
    // Three ticks leave the upload in its prompt phase, still writing raw prompts.
    Tick(3);
    CancelUpload(*port, TString(u"Отменено пользователем."));
    EXPECT_EQ(port->events.back(), "Finished:Отменено пользователем.");
    // After the cancel the link counts down again: its keep-alive follows after ten quiet ticks,
    // as the check after Tick(10) shows.
    EXPECT_EQ(port->QuietCountdown(), 10);
    EXPECT_EQ(port->LossCountdown(), 12);
    const size_t promptsBefore = RawWrites().size();
    Tick(10);
    EXPECT_EQ(RawWrites().size(), promptsBefore) << "no prompt after the cancel";
    EXPECT_EQ(SentPayloads().back(), "00") << "the link keeps the device alive again";
    // A second cancel finds no upload, so no second Finished is recorded.
    CancelUpload(*port, TString(u"Отменено пользователем."));
    EXPECT_EQ(port->With("Finished:").size(), 1u) << "nothing runs any more";
}

TEST_F(UploadStart, SecondStartIsRefusedWhileOneRuns) {
    ASSERT_TRUE(Start(UploadKind::Firmware, HexFirmware(), 50));
    Tick(3);
    // The refused start must not end the running upload; the one Finished event comes only from
    // the cancel below.
    EXPECT_FALSE(Start(UploadKind::Sounds, Counting(10), 401));
    EXPECT_TRUE(port->With("Finished:").empty()) << "the running upload goes on, cancellable";
    EXPECT_TRUE(SentPayloads().empty() || SentPayloads().back() == " ReStarT");
    CancelUpload(*port, TString(u"Отменено пользователем."));
    EXPECT_EQ(port->With("Finished:"),
              std::vector<std::string>{"Finished:Отменено пользователем."});
}

// Whatever asks the link to send while an upload runs, nothing but the upload's bytes go out;
// what was queued is dropped when the upload ends, each with a log line naming it.
TEST_F(UploadStart, NothingButTheUploadReachesTheLineAndQueuedCommandsAreDropped) {
    ASSERT_TRUE(Start(UploadKind::Firmware, HexFirmware(), 50));
    // Enqueue accepts the command for later, while SendText is refused outright; the stray raw
    // bytes must not reach the wire either.
    EXPECT_TRUE(port->Enqueue(TString(u" #P7?"), true, false));
    EXPECT_FALSE(port->SendText(TString(u" gsm?")));
    const uint8_t stray[] = {1, 2, 3};
    port->WriteRaw(stray, sizeof stray);
    // 25 ticks are 2.5 s, so only the upload's own " ReStarT" frames and prompts may appear.
    Tick(25); // keep-alive and poll time has long come
    for (const std::string& payload : SentPayloads())
        EXPECT_EQ(payload, " ReStarT");
    for (const Bytes& written : RawWrites())
        EXPECT_EQ(written, (Bytes{'U', 'P', 'd', 'a', 't', 'e', '>', 0}));
    EXPECT_EQ(port->QueueLength(), 1u);

    CancelUpload(*port, TString(u"Отменено пользователем."));
    // Ending the upload empties the queue, and the log names each dropped command.
    EXPECT_EQ(port->QueueLength(), 0u);
    Tick(12);
    const std::vector<std::string> after = SentPayloads();
    EXPECT_EQ(std::count(after.begin(), after.end(), " #P7?"), 0);
    const std::string log = LogText();
    EXPECT_NE(log.find("Dropped after the upload:  #P7?"), std::string::npos) << log;
    EXPECT_NE(log.find("Not sent during an upload: "), std::string::npos) << log;
}
} // namespace
