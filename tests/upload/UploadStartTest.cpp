// Starting, cancelling and replacing uploads on the session's link.
#include "upload/UploadFixture.h"

namespace {

class UploadStart : public UploadTest {
protected:
    UploadStart() { Connect(); }
};

TEST_F(UploadStart, ReadableButEmptyFileEndsAtOnceWithoutTouchingTheLine) {
    EXPECT_FALSE(Start(UploadKind::Firmware, {}, 401));
    EXPECT_EQ(port->events, std::vector<std::string>{"Finished:Файл не найден."});
    EXPECT_EQ(wire.size(), startOfUpload);
    EXPECT_EQ(port->Upload(), nullptr);
}

TEST(UploadWithoutSession, DoesNotStart) {
    TempFolder folder;
    ManualClock clock;
    WritePacer pacer{clock};
    MemoryLinePair pair = MakeMemoryLine(&clock);
    UploadPort port(std::move(pair.line), TString(u"COM3"), TString(u"(COM3)"), pacer);
    EXPECT_EQ(StartUpload(port, UploadKind::Sounds, Counting(10), 401), nullptr);
    EXPECT_TRUE(port.events.empty());
    EXPECT_TRUE(pair.end->TakeWritten().empty());
}

TEST_F(UploadStart, DropsTheQueuedCommandsAndSuspendsThePump) {
    port->Enqueue(TString(u" #P1?"), true, false);
    port->Enqueue(TString(u" #P2?"), true, false);
    ASSERT_EQ(port->QueueLength(), 1u);
    ASSERT_TRUE(Start(UploadKind::Sounds, Counting(10), 401));
    EXPECT_EQ(port->QueueLength(), 0u);
    Tick(2);
    EXPECT_EQ(SentPayloads(), (std::vector<std::string>{"8:3@0+10", "6:3@10+0"}))
        << "no keep-alive, no poll";
}

TEST_F(UploadStart, CancelDuringTheBootPromptHandsTheLineBack) {
    ASSERT_TRUE(Start(UploadKind::Firmware, Counting(10), 50));
    Tick(3);
    CancelUpload(*port, TString(u"Отменено пользователем."));
    EXPECT_EQ(port->events.back(), "Finished:Отменено пользователем.");
    EXPECT_EQ(port->QuietCountdown(), 10);
    EXPECT_EQ(port->LossCountdown(), 12);
    const size_t promptsBefore = RawWrites().size();
    Tick(10);
    EXPECT_EQ(RawWrites().size(), promptsBefore) << "no prompt after the cancel";
    EXPECT_EQ(SentPayloads().back(), "00") << "the link keeps the device alive again";
    CancelUpload(*port, TString(u"Отменено пользователем."));
    EXPECT_EQ(port->With("Finished:").size(), 1u) << "nothing runs any more";
}

TEST_F(UploadStart, SecondStartReplacesTheRunningUpload) {
    ASSERT_TRUE(Start(UploadKind::Firmware, Counting(10), 50));
    Tick(3);
    const size_t promptsBefore = RawWrites().size();
    ASSERT_TRUE(Start(UploadKind::Sounds, Counting(10), 401));
    Tick(15);
    EXPECT_EQ(RawWrites().size(), 0u);
    EXPECT_EQ(promptsBefore, 3u);
    const std::vector<std::string> sent = SentPayloads();
    ASSERT_EQ(sent.size(), 10u) << "five sends of the only block, each with the trailer";
    EXPECT_EQ(sent.front(), "8:3@0+10");
    EXPECT_EQ(port->With("Finished:"), std::vector<std::string>{"Finished:Ошибка записи файла"})
        << "the replaced upload ends without a word";
}

} // namespace
