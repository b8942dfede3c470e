// The prompt protocols of devices below hardware version 100 against a scripted boot loader that
// echoes what it hears: restart and prompts, firmware records, profile and sound set blocks.
#include "upload/UploadFixture.h"

#include <deque>
#include <functional>
#include <string>

namespace {

// Prompt the uploader writes raw, with its trailing zero byte. The firmware loader compares a
// whole write against it, so a prompt counts only if it arrives as one eight-byte write.
const Bytes Prompt{'U', 'P', 'd', 'a', 't', 'e', '>', 0};

// Tells a framed write from raw protocol bytes. A framed write has at least the frame overhead,
// the start byte and the 'T','w' marker. Frames such as the restart and start commands are echoed
// but never taken for records or blocks. RawWrites applies the same test.
bool IsFrame(const Bytes& written) {
    return written.size() >= LinkFrame::Overhead && written[0] == LinkFrame::Start &&
           written[1] == 'T' && written[2] == 'w';
}

// Firmware: answers the prompt with "w" once asked often enough, then each record with its
// status (accepted unless the script says otherwise).
struct FirmwareBootLoader {
    // Number of prompts heard before the ready byte is appended. With 3, the third prompt's echo
    // carries the 'w'.
    int promptsBeforeReady = 3;
    // Per-record statuses, taken front first. Once the queue is empty, every record gets 0x11.
    std::deque<uint8_t> recordStatuses;
    // When set, records heard after ready get no reply at all, not even their echo, so the
    // uploader is left waiting on its reply time-out.
    bool silentRecords = false;
    int prompts = 0;
    bool ready = false;

    // Every write is echoed back first, as the line returns what was sent. The ready byte or a
    // record status is appended after the echo. Frames, and anything heard before ready, are only
    // echoed.
    Bytes Hear(const Bytes& written) {
        Bytes echo = written;
        if (written == Prompt) {
            // The count stops once ready, so later prompts are echoed without a second 'w'.
            if (!ready && ++prompts >= promptsBeforeReady) {
                ready = true;
                echo.push_back('w');
            }
            return echo;
        }
        if (!ready || IsFrame(written))
            return echo; // the restart frame
        if (silentRecords)
            return {};
        uint8_t status = 0x11;
        if (!recordStatuses.empty()) {
            status = recordStatuses.front();
            recordStatuses.pop_front();
        }
        echo.push_back(status);
        return echo;
    }
};

class PromptFirmware : public UploadTest {
protected:
    // Connect runs before the peer is installed, so the presence exchange has no loader behind it.
    // bootLoader is constructed before this body runs, so the lambda captures a live object.
    PromptFirmware() {
        Connect();
        peer = [this](const Bytes& written) { return bootLoader.Hear(written); };
    }

    FirmwareBootLoader bootLoader;
};

// Two records (lengths high byte first): 3 bytes, then 1 byte.
const std::string TwoRecords = "0003AABBCC0001DD";

// Trace: three prompts, the third one ready; the first record gets the scripted 0x22 and is
// written again; the repeat and the second record get 0x11. The hex text decodes to 8 bytes, so
// progress reads 5 after the first record and 8 after the second.
TEST_F(PromptFirmware, PromptsUntilReadyThenSendsRecordsRepeatingARejectedOne) {
    bootLoader.recordStatuses = {0x22};
    ASSERT_TRUE(Start(UploadKind::Firmware, Bytes(TwoRecords.begin(), TwoRecords.end()), 50));
    Tick(12);
    const Bytes first{0x00, 0x03, 0xAA, 0xBB, 0xCC};
    const Bytes second{0x00, 0x01, 0xDD};
    EXPECT_EQ(RawWrites(), (std::vector<Bytes>{Prompt, Prompt, Prompt, first, first, second}));
    // The only framed payload is the restart, sent once because the loader is ready within the
    // first second.
    EXPECT_EQ(SentPayloads(), std::vector<std::string>{" ReStarT"});
    EXPECT_EQ(port->events,
              (std::vector<std::string>{
                  "Range:8", "Message:Переход в режим программирования", "Progress:1", "Progress:2",
                  "Progress:3", "Range:8", "Message:Заливка данных", "Progress:0", "Progress:5",
                  "Progress:8", "Finished:Программирование завершено успешно."}));
    EXPECT_EQ(port->Count("FirmwareDone"), 0) << "the prompt protocol keeps the session";
}

// silentRecords is set after Start, so the loader freezes at the first record and the last two
// writes are the third prompt and that record. Their 400 ms gap shows the record waits after the
// ready byte instead of going out on the next 100 ms tick.
TEST_F(PromptFirmware, FirstRecordFollowsTheReadyByteAfter400Ms) {
    ASSERT_TRUE(Start(UploadKind::Firmware, Bytes(TwoRecords.begin(), TwoRecords.end()), 50));
    bootLoader.silentRecords = true;
    Tick(6);
    EXPECT_EQ(RawWrites().size(), 3u) << "three prompts, no record yet";
    Tick();
    EXPECT_EQ(RawWrites().size(), 4u);
    EXPECT_EQ(wire.back().tick - wire[wire.size() - 2].tick, 400u);
}

// With no peer nothing is echoed, so every tick writes one prompt and progress climbs by one each
// time. 25 ticks span 2.5 s, which gives three restarts. The loader has no record count here, so
// nothing finishes.
TEST_F(PromptFirmware, SilentBootLoaderGetsAPromptEveryTickAndTheRestartEverySecond) {
    peer = nullptr;
    ASSERT_TRUE(Start(UploadKind::Firmware, Bytes(TwoRecords.begin(), TwoRecords.end()), -1));
    Tick(25);
    EXPECT_EQ(RawWrites(), std::vector<Bytes>(25, Prompt));
    EXPECT_EQ(SentPayloads(), std::vector<std::string>(3, " ReStarT"));
    EXPECT_EQ(port->With("Progress:").back(), "Progress:25");
    EXPECT_TRUE(port->With("Finished:").empty());
}

TEST_F(PromptFirmware, OtherBytesThanTheReadyByteAreLookedAtOneByOne) {
    // The loader never becomes ready, so the bytes after the echo are delivered by hand.
    bootLoader.promptsBeforeReady = 1000;
    ASSERT_TRUE(Start(UploadKind::Firmware, Bytes(TwoRecords.begin(), TwoRecords.end()), 50));
    Tick(); // the restart and the prompt echoed: one byte is still due
    // A stray byte is consumed on its own and does not start the data stage; only the 'w'
    // delivered next does.
    end->Deliver({'x'});
    port->PollInput();
    EXPECT_TRUE(port->With("Message:Заливка").empty());
    end->Deliver({'w'});
    port->PollInput();
    EXPECT_EQ(port->events.back(), "Message:Заливка данных");
}

TEST_F(PromptFirmware, UnansweredRecordEndsTheUploadAfterTwoSeconds) {
    bootLoader.silentRecords = true;
    ASSERT_TRUE(Start(UploadKind::Firmware, Bytes(TwoRecords.begin(), TwoRecords.end()), 50));
    // About 7 ticks bring the first record. 19 more ticks without an answer leave the upload
    // running, and the next tick ends it, two seconds after the record.
    Tick(7 + 19);
    EXPECT_TRUE(port->With("Finished:").empty());
    Tick();
    EXPECT_EQ(port->events.back(), "Finished:ОШИБКА. Нет ответа.");
}

// Profiles and sound sets: the start command gets the block size and capacity; each block gets
// its status; the end gets the final statuses.
struct ProfileBootLoader {
    // Sent in the start answer as 16 bits, low byte first.
    uint16_t blockSize = 4;
    // Sent as 32 bits, low byte first. The tests compare it against the data bytes only, without
    // the name.
    uint32_t capacity = 100;
    bool answerStart = true;
    std::deque<uint8_t> blockStatuses;
    // Statuses for the end marker; 0x02 ends the upload successfully. In the tests 0x03 leaves it
    // waiting for another status.
    std::deque<uint8_t> finalStatuses{0x02};
    // Start command payload as the uploader sent it, for the tests to compare.
    Bytes startCommand;
    Bytes received;
    // Turns false for good at the first block whose checksum does not match.
    bool checksumsRight = true;

    // A block is a 16-bit length (low byte first), the data, then a 16-bit checksum (low byte
    // first). {0,0} is the end marker and is tested before any length is parsed.
    Bytes Hear(const Bytes& written) {
        if (IsFrame(written))
            return HearStart(written);
        Bytes echo = written;
        if (written == Bytes{0, 0}) {
            echo.push_back(Next(finalStatuses, 0x02));
            return echo;
        }
        // Example: a 4-byte block is written as 04 00, four data bytes and two checksum bytes, 8
        // bytes in all.
        const size_t length = written[0] | written[1] << 8;
        const uint8_t* data = written.data() + 2;
        const uint16_t checksum = written[2 + length] | written[3 + length] << 8;
        checksumsRight = checksumsRight && checksum == LinkFrame::Checksum(data, length);
        received.insert(received.end(), data, data + length);
        echo.push_back(Next(blockStatuses, 0x01));
        return echo;
    }

    Bytes HearStart(const Bytes& frame) {
        // Drops the first seven and last two bytes of the frame, keeping the command payload.
        startCommand.assign(frame.begin() + 7, frame.end() - 2);
        if (!answerStart)
            return {};
        // Answer payload: 0x03, then the block size and the capacity, each low byte first. Blocks
        // of 4 with capacity 100 give 03 04 00 64 00 00 00.
        return UploadTest::DeviceFrameOf(
            {0x03, static_cast<uint8_t>(blockSize), static_cast<uint8_t>(blockSize >> 8),
             static_cast<uint8_t>(capacity), static_cast<uint8_t>(capacity >> 8),
             static_cast<uint8_t>(capacity >> 16), static_cast<uint8_t>(capacity >> 24)});
    }

    // Pops the next scripted status, or returns the default when the script is used up.
    static uint8_t Next(std::deque<uint8_t>& statuses, uint8_t otherwise) {
        if (statuses.empty())
            return otherwise;
        const uint8_t status = statuses.front();
        statuses.pop_front();
        return status;
    }
};

class PromptProfile : public UploadTest {
protected:
    PromptProfile() {
        Connect();
        peer = [this](const Bytes& written) { return bootLoader.Hear(written); };
    }

    ProfileBootLoader bootLoader;
};

TEST_F(PromptProfile, SoundSetIsNamedThenSentInBlocksAfterTheName) {
    bootLoader.finalStatuses = {0x03};
    // Blocks of 4 split the 10 bytes into 4, 4 and 2. Advance(99) stays short of the first 100 ms
    // tick, so no tick-driven time-out can run.
    ASSERT_TRUE(Start(UploadKind::Sounds, Counting(10), 50));
    Advance(99);
    // The name goes in the start command, not in the blocks.
    EXPECT_EQ(bootLoader.startCommand, (Bytes{0x02, 'p', 's', 'n', 'd', 0}));
    EXPECT_EQ(bootLoader.received, Counting(10));
    EXPECT_TRUE(bootLoader.checksumsRight);
    EXPECT_EQ(RawWrites().size(), 4u) << "blocks of 4, 4 and 2 bytes, then the end";
    EXPECT_EQ(RawWrites().back(), (Bytes{0, 0}));
    EXPECT_TRUE(port->With("Finished:").empty()) << "the device is still storing";

    // The 0x03 final status leaves the upload waiting; this later 0x02 finishes it. The range of
    // 15 is the 10 data bytes plus the 5-byte name, and the progress steps 5, 9, 13 and 15 follow
    // the name and each block.
    end->Deliver({0x02});
    port->PollInput();
    EXPECT_EQ(port->events,
              (std::vector<std::string>{
                  "Range:15", "Message:Переход в режим программирования", "Message:Заливка данных",
                  "Range:15", "Progress:5", "Progress:9", "Progress:13", "Progress:15",
                  "Pause:3000", "Pause:3000", "Finished:Программирование завершено успешно."}));
}

// At 9600 baud a block of 256 bytes is longer on the wire than the block's time-out: only the time
// after it has left counts.
TEST_F(PromptProfile, BlocksLongerOnTheWireThanTheirTimeOutStillGetTheirStatus) {
    bootLoader.blockSize = 256;
    bootLoader.capacity = 100000;
    // The name is "v" and its zero byte. The 700 data bytes go as blocks of 256, 256 and 188.
    Bytes profile{'v', 0};
    const Bytes data = Counting(700);
    profile.insert(profile.end(), data.begin(), data.end());
    port->SetBaudRate(9600);
    ASSERT_TRUE(Start(UploadKind::Profile, profile, 50));
    Tick(40);
    EXPECT_EQ(bootLoader.received, data);
    EXPECT_EQ(port->With("Finished:"),
              std::vector<std::string>{"Finished:Программирование завершено успешно."});
}

TEST_F(PromptProfile, ProfileNameIsTheTextAtTheStartOfTheFile) {
    // The name runs up to the first zero byte. The start command carries it with the zero, and the
    // remaining bytes are the data.
    const Bytes profile{'v', 'o', 'x', 0, 9, 8, 7};
    ASSERT_TRUE(Start(UploadKind::Profile, profile, 99));
    Tick();
    EXPECT_EQ(bootLoader.startCommand, (Bytes{0x02, 'v', 'o', 'x', 0}));
    EXPECT_EQ(bootLoader.received, (Bytes{9, 8, 7}));
    EXPECT_EQ(port->events.back(), "Finished:Программирование завершено успешно.");
}

TEST_F(PromptProfile, StillStoringWaitsByTheFileSize) {
    bootLoader.blockSize = 3000;
    bootLoader.capacity = 6000;
    bootLoader.finalStatuses = {0x03};
    ASSERT_TRUE(Start(UploadKind::Sounds, Counting(6000), 50));
    // Two 3000-byte blocks and then the end marker make three raw writes. Advancing one
    // millisecond at a time stops right after the end marker is written.
    for (int ms = 0; ms < 2000 && RawWrites().size() < 3; ++ms)
        Advance(1);
    ASSERT_EQ(RawWrites().back(), (Bytes{0, 0}));
    Tick(2); // 6005 bytes: 6005 / 3000 + 1 ticks for the next status
    EXPECT_TRUE(port->With("Finished:").empty());
    Tick();
    EXPECT_EQ(port->events.back(), "Finished:ОШИБКА. Нет ответа.");
}

// One failure script and where it must end. A case's ticks of 0 means the upload must already have
// finished inside Start.
struct ProfileFailure {
    const char* name;
    std::function<void(ProfileBootLoader&)> script;
    int ticks; // the tick after the start on which it ends
    std::string message;
};

class ProfileFailures : public PromptProfile, public testing::WithParamInterface<ProfileFailure> {};

TEST_P(ProfileFailures, EndTheUpload) {
    const ProfileFailure& c = GetParam();
    c.script(bootLoader);
    ASSERT_TRUE(Start(UploadKind::Sounds, Counting(10), 50));
    // With ticks of 0 nothing more is run. Otherwise the case also checks that the upload is still
    // running one tick early.
    if (c.ticks > 0) {
        Tick(c.ticks - 1);
        EXPECT_TRUE(port->With("Finished:").empty());
        Tick();
    }
    EXPECT_EQ(port->With("Finished:"), std::vector<std::string>{"Finished:" + c.message});
}

// Capacity 9 against 10 data bytes, and block size 0, both end at the start answer. The unanswered
// start ends after 10 ticks, which is one second.
INSTANTIATE_TEST_SUITE_P(
    Prompt, ProfileFailures,
    testing::Values(ProfileFailure{"CapacityOneByteShort",
                                   [](ProfileBootLoader& d) { d.capacity = 9; }, 0,
                                   "Файл слишком большой"},
                    ProfileFailure{"BlockRejected",
                                   [](ProfileBootLoader& d) {
                                       // The first block is accepted with 1; the second gets 0,
                                       // which ends the upload.
                                       d.blockStatuses = {1, 0};
                                   },
                                   1, "ОШИБКА. Не завершено."},
                    ProfileFailure{"FinalStatusRejected",
                                   [](ProfileBootLoader& d) { d.finalStatuses = {0x07}; }, 1,
                                   "ОШИБКА. Не завершено."},
                    ProfileFailure{"NoBlockSizeInOneSecond",
                                   [](ProfileBootLoader& d) { d.answerStart = false; }, 10,
                                   "ОШИБКА. Нет ответа."},
                    ProfileFailure{"BlockSizeZero", [](ProfileBootLoader& d) { d.blockSize = 0; },
                                   0, "ОШИБКА. Устройство запросило блоки размером 0 байт."},
                    ProfileFailure{"StillStoringWithoutAnotherStatus",
                                   [](ProfileBootLoader& d) { d.finalStatuses = {0x03}; }, 1,
                                   "ОШИБКА. Нет ответа."}),
    [](const testing::TestParamInfo<ProfileFailure>& info) { return info.param.name; });

// A device that keeps talking while it prepares is alive: each of its lines restarts the wait for
// the block size, which a silent device gets only once.
TEST_F(PromptProfile, LinesFromAChattyDeviceRestartTheWaitForTheBlockSize) {
    bootLoader.answerStart = false;
    ASSERT_TRUE(Start(UploadKind::Sounds, Counting(10), 50));
    // Each text line delivered after a tick restarts the one-second wait. After 30 ticks the
    // upload is still waiting, and 10 silent ticks then end it.
    TickWhileTheDeviceTalks(30);
    EXPECT_TRUE(port->With("Finished:").empty()) << "3 s and still waiting";
    Tick(10);
    EXPECT_EQ(port->With("Finished:"), std::vector<std::string>{"Finished:ОШИБКА. Нет ответа."});
    // RawWrites leaves frames out, so no block and no end marker was ever written.
    EXPECT_EQ(RawWrites().size(), 0u) << "nothing went out but the start command";
}

TEST_F(PromptProfile, CapacityJustEnoughIsAccepted) {
    // Capacity equal to the 10 data bytes is enough, because the 5-byte name is not counted.
    bootLoader.capacity = 10;
    ASSERT_TRUE(Start(UploadKind::Sounds, Counting(10), 50));
    Tick();
    EXPECT_EQ(port->events.back(), "Finished:Программирование завершено успешно.");
}

} // namespace
