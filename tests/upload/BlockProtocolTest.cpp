// The request and block protocols against a scripted boot loader: blocks, trailer and closing
// commands per hardware version, repeats, the device's offset, time-outs.
#include "upload/UploadFixture.h"

#include <QTest>

#include <functional>
#include <optional>
#include <string>

namespace {

// Reads four bytes as a little-endian 32-bit value; the top byte is widened before shifting by 24,
// because uint8_t promotes to int and a high bit shifted there would overflow int. {0x40, 0, 0, 0}
// → 64.
uint32_t OffsetOf(const uint8_t* at) {
    return at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24;
}

// Head bytes, then the offset as four little-endian bytes, then one tail byte: WithOffset({'7',
// 0}, 64, 1) → '7', 0, 0x40, 0, 0, 0, 1.
Bytes WithOffset(std::initializer_list<uint8_t> head, uint32_t offset, uint8_t tail) {
    Bytes answer(head);
    for (int shift = 0; shift < 32; shift += 8)
        answer.push_back(static_cast<uint8_t>(offset >> shift));
    answer.push_back(tail);
    return answer;
}

// A boot loader that answers the file request and every data block, and keeps the data it got.
struct BlockDevice {
    // Chooses the form of the accepting answer; RunUpload sets it for hardware versions above 400.
    bool newer = false;
    // The answer to a file request (payload starting with '@'); nullopt makes the device stay
    // silent. Its third byte shows up as the type in the blocks that follow, as in "D:5".
    std::optional<Bytes> requestAnswer = Bytes{'A', 0, 5};
    // The answer to the data block of that index (counted from 0); accepted when not given.
    std::function<std::optional<Bytes>(int index, uint32_t offset)> answer;
    // The data reassembled at the offsets the blocks carried, and the number of data blocks heard.
    Bytes received;
    int blocks = 0;

    // The newer form ends with 1 after the offset, the older one starts with 'E', 0, 0; the
    // negative answers in the tests use other values in these places.
    Bytes Accepted(uint32_t offset) const {
        return newer ? WithOffset({'7', 0}, offset, 1) : WithOffset({'E', 0, 0}, offset, 0);
    }

    // Answers the frames found in one write; each frame overwrites the reply, so the last frame
    // decides, and a frame without an answer leaves nothing to send back.
    Bytes Hear(const Bytes& written) {
        std::optional<Bytes> reply;
        LinkFrame::Scan(
            written.data(), written.size(),
            [&](const LinkFrame::Frame& frame) {
                reply = Answer(frame.payload, frame.length);
                return true;
            },
            [] {});
        return reply ? UploadTest::DeviceFrameOf(*reply) : Bytes{};
    }

    // A data block starts with '6', '8' or 'D', has the offset in bytes 2 to 5 and data from byte
    // 6; a block of exactly 6 bytes is the zero-length trailer and gets no answer. "6:3@64+64" has
    // 70 bytes, offset 64, and grows the data to 128 bytes.
    std::optional<Bytes> Answer(const uint8_t* payload, size_t length) {
        if (payload[0] == '@')
            return requestAnswer;
        const bool dataBlock = payload[0] == '6' || payload[0] == '8' || payload[0] == 'D';
        if (!dataBlock || length <= 6)
            return std::nullopt; // the trailer and the closing commands get no answer
        const uint32_t offset = OffsetOf(payload + 2);
        if (received.size() < offset + length - 6)
            received.resize(offset + length - 6);
        std::copy(payload + 6, payload + length, received.begin() + offset);
        // The index is taken before counting, so the first block is 0.
        const int index = blocks++;
        return answer ? answer(index, offset) : Accepted(offset);
    }
};

// Connects at construction and routes every write to the scripted device.
class BlockProtocol : public UploadTest {
protected:
    BlockProtocol() {
        Connect();
        peer = [this](const Bytes& written) { return device.Hear(written); };
    }

    // Five ticks carry each of the worked transfers to its end.
    void RunUpload(UploadKind kind, const Bytes& file, int32_t hardwareVersion) {
        device.newer = hardwareVersion > 400;
        ASSERT_TRUE(Start(kind, file, hardwareVersion));
        Tick(5);
    }

    BlockDevice device;
};

// The expected payloads use the fixture's summary form, command:type@offset+length, or a bare
// command.
struct TransferCase {
    const char* name;
    int32_t hardwareVersion;
    UploadKind kind;
    Bytes file;
    std::vector<std::string> payloads;
    Bytes dataReceived;
};

class BlockTransfers : public BlockProtocol, public testing::WithParamInterface<TransferCase> {};

// The last two port events are the success message and then FirmwareDone, in this order.
TEST_P(BlockTransfers, SendEveryBlockThenCloseAndRestartTheDevice) {
    const TransferCase& c = GetParam();
    RunUpload(c.kind, c.file, c.hardwareVersion);
    EXPECT_EQ(SentPayloads(), c.payloads);
    EXPECT_EQ(device.received, c.dataReceived);
    const std::vector<std::string> tail(port->events.end() - 2, port->events.end());
    EXPECT_EQ(tail,
              (std::vector<std::string>{"Finished:Прошивка завершена успешно", "FirmwareDone"}));
}

// Each byte as two upper-case hex digits, {0x0A, 0xFF} → "0AFF"; the older firmware cases send
// such text and the device ends up with the original bytes.
Bytes HexText(const Bytes& bytes) {
    std::string text;
    for (uint8_t byte : bytes) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", byte);
        text += pair;
    }
    return Bytes(text.begin(), text.end());
}

// Takes the head by value and appends the rest to it.
Bytes Prefixed(Bytes head, const Bytes& rest) {
    head.insert(head.end(), rest.begin(), rest.end());
    return head;
}

// 130 bytes newer: 64 + 64 + a 2-byte '8' block, then a zero-length '6' at 130. Newer firmware:
// the device gets a 5-byte header (0x02, then 1000 as E8 03 00 00) before the data, so 1005 bytes
// make 15 full blocks up to 960, then 45, and the trailer at 1005. Older devices end with 'B'
// instead of a trailer; hardware 200 and 100 send a named request first.
INSTANTIATE_TEST_SUITE_P(
    WorkedCases, BlockTransfers,
    testing::Values(TransferCase{"Newer130BytesWithTrailer",
                                 401,
                                 UploadKind::Sounds,
                                 Counting(130),
                                 {"6:3@0+64", "6:3@64+64", "8:3@128+2", "6:3@130+0", "P"},
                                 Counting(130)},
                    TransferCase{"NewerFirmwareWithSizeHeader",
                                 401,
                                 UploadKind::Firmware,
                                 Counting(1000),
                                 {"6:2@0+64", "6:2@64+64", "6:2@128+64", "6:2@192+64", "6:2@256+64",
                                  "6:2@320+64", "6:2@384+64", "6:2@448+64", "6:2@512+64",
                                  "6:2@576+64", "6:2@640+64", "6:2@704+64", "6:2@768+64",
                                  "6:2@832+64", "6:2@896+64", "8:2@960+45", "6:2@1005+0", "P"},
                                 Prefixed({0x02, 0xE8, 0x03, 0x00, 0x00}, Counting(1000))},
                    TransferCase{"OlderHexFirmwareFinishesWithB",
                                 350,
                                 UploadKind::Firmware,
                                 HexText(Counting(70)),
                                 {"D:2@0+64", "D:2@64+6", "B:2", "P"},
                                 Counting(70)},
                    TransferCase{"RequestForProfileThenBlocksOfTheAnsweredType",
                                 200,
                                 UploadKind::Profile,
                                 Counting(70),
                                 {"@profile.evc", "D:5@0+64", "D:5@64+6", "B:5", "P"},
                                 Counting(70)},
                    TransferCase{"HardwareHundredRequestsHexFirmware",
                                 100,
                                 UploadKind::Firmware,
                                 HexText(Counting(3)),
                                 {"@firmware_.enc", "D:5@0+3", "B:5", "P"},
                                 Counting(3)}),
    [](const testing::TestParamInfo<TransferCase>& info) { return info.param.name; });

// Progress counts whole 64-byte blocks, so the 2-byte block still brings it to 192; "P" (the
// frame's eighth byte) follows the last data block by 100 to 200 ms.
TEST_F(BlockProtocol, ProgressCountsWholeBlocksAndTheFinalCommandWaits100Ms) {
    RunUpload(UploadKind::Sounds, Counting(130), 401);
    EXPECT_EQ(port->With("Progress:"),
              (std::vector<std::string>{"Progress:64", "Progress:128", "Progress:192"}));
    const WireWrite& lastBlock = wire.at(wire.size() - 3);
    const WireWrite& final = wire.back();
    EXPECT_EQ(final.bytes.at(7), 'P');
    EXPECT_GE(final.tick - lastBlock.tick, 100u);
    EXPECT_LE(final.tick - lastBlock.tick, 200u);
}

// The clock is placed exactly 100 ms after the last data block and then only exchanges run, so "P"
// must go out on elapsed time alone.
TEST_F(BlockProtocol, TheFinalCommandDoesNotWaitForTheNextTick) {
    device.newer = false;
    ASSERT_TRUE(Start(UploadKind::Firmware, HexText(Counting(130)), 350));
    Advance(10);
    ASSERT_EQ(SentPayloads().back(), "B:2");
    const WireWrite lastBlock = wire.at(wire.size() - 2);
    clock.Advance(lastBlock.tick + 100 - clock.TickMs());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            Exchange();
            return SentPayloads().back() == "P";
        },
        1000))
        << "no tick comes here";
    EXPECT_EQ(wire.back().tick - lastBlock.tick, 100u);
}

// On an older device consecutive blocks leave 1 ms apart; on a newer one the gap equals the write
// time of a frame with a 6-byte head and 64 data bytes at 115200 baud.
TEST_F(BlockProtocol, OlderDevicesGetTheNextBlock1MsAfterTheLastNewerOnesAfterItsTransmission) {
    RunUpload(UploadKind::Firmware, HexText(Counting(130)), 350);
    EXPECT_EQ(wire.at(startOfUpload + 1).tick - wire.at(startOfUpload).tick, 1u);

    RunUpload(UploadKind::Sounds, Counting(130), 401);
    // The last four writes are the second full block, the 2-byte block, the trailer and "P", so
    // this is the second full block and the one before it the first.
    const size_t second = wire.size() - 4; // then the last block, the trailer and "P"
    EXPECT_EQ(wire.at(second).tick - wire.at(second - 1).tick,
              WritePacer::WriteDuration(LinkFrame::Overhead + 6 + 64, 115200));
}

// The second block is answered with a negative answer at offset 0 and tail 2, so sending restarts
// at 0 and progress drops back to 0 before climbing to 192.
TEST_F(BlockProtocol, NegativeAnswerMovesTheDeviceBackToItsOffset) {
    device.answer = [this](int index, uint32_t offset) -> std::optional<Bytes> {
        if (index == 1)
            return WithOffset({'7', 0}, 0, 2);
        return device.Accepted(offset);
    };
    RunUpload(UploadKind::Sounds, Counting(130), 401);
    EXPECT_EQ(SentPayloads(),
              (std::vector<std::string>{"6:3@0+64", "6:3@64+64", "6:3@0+64", "6:3@64+64",
                                        "8:3@128+2", "6:3@130+0", "P"}));
    EXPECT_NE(LogText().find("Recieved response       37 with error code 2"), std::string::npos);
    EXPECT_EQ(port->With("Progress:"),
              (std::vector<std::string>{"Progress:64", "Progress:0", "Progress:64", "Progress:128",
                                        "Progress:192"}));
}

// Searching again one past each match start also counts overlapping matches.
size_t Occurrences(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// After the first block every answer sends the device back to 0; the move back does not reset the
// attempts, so after the failed second block four repeats at 0 end the upload with the write
// error.
TEST_F(BlockProtocol, AttemptsAreNotResetWhenTheOffsetMovesBack) {
    device.answer = [this](int index, uint32_t offset) -> std::optional<Bytes> {
        if (index == 0)
            return device.Accepted(offset);
        return WithOffset({'7', 0}, 0, 4);
    };
    RunUpload(UploadKind::Sounds, Counting(130), 401);
    EXPECT_EQ(SentPayloads(), (std::vector<std::string>{"6:3@0+64", "6:3@64+64", "6:3@0+64",
                                                        "6:3@0+64", "6:3@0+64", "6:3@0+64"}));
    EXPECT_EQ(port->events.back(), "Finished:Ошибка записи файла");
    EXPECT_EQ(Occurrences(LogText(), "Repeat sending"), 4u);
}

// A silent device gets the first block five times, 300 ms apart, with no end yet after 14 ticks;
// the next tick ends it, restores the port's countdowns to 10 and 12, and sends no FirmwareDone.
TEST_F(BlockProtocol, SilenceRepeatsTheBlockEvery300MsFiveTimesThenFails) {
    device.answer = [](int, uint32_t) { return std::nullopt; };
    ASSERT_TRUE(Start(UploadKind::Firmware, HexText(Counting(70)), 350));
    Tick(14);
    EXPECT_EQ(SentPayloads(), std::vector<std::string>(5, "D:2@0+64"));
    EXPECT_TRUE(port->With("Finished:").empty());
    for (size_t i = startOfUpload + 1; i < wire.size(); ++i)
        EXPECT_EQ(wire[i].tick - wire[i - 1].tick, 300u);
    Tick();
    EXPECT_EQ(port->events.back(), "Finished:Ошибка записи файла");
    EXPECT_EQ(Occurrences(LogText(), "Repeat sending"), 4u);
    EXPECT_EQ(port->QuietCountdown(), 10) << "the line goes back to command traffic";
    EXPECT_EQ(port->LossCountdown(), 12);
    EXPECT_EQ(port->Count("FirmwareDone"), 0);
}

// The request's answer may take a while on a device that reports meanwhile: each of its lines
// restarts the wait, which a silent device gets only once.
TEST_F(BlockProtocol, LinesFromAChattyDeviceRestartTheWaitForTheRequestAnswer) {
    // Without an answer to the request, each line from the talking device restarts the wait; three
    // silent ticks then end it.
    device.requestAnswer = std::nullopt;
    ASSERT_TRUE(Start(UploadKind::Firmware, Counting(70), 150));
    TickWhileTheDeviceTalks(10);
    EXPECT_TRUE(port->With("Finished:").empty()) << "1 s and still waiting";
    Tick(3);
    EXPECT_EQ(port->With("Finished:"), std::vector<std::string>{"Finished:ОШИБКА открытия файла"});
}

// The first block is refused with code 7 in the second byte; the refusal is logged and the same 10
// bytes at offset 0 go again before "B" and "P".
TEST_F(BlockProtocol, OlderDeviceRejectionIsLoggedAndTheSameBlockRepeated) {
    device.answer = [this](int index, uint32_t offset) -> std::optional<Bytes> {
        if (index == 0)
            return Bytes{'E', 7, 0, 0x40, 0, 0, 0};
        return device.Accepted(offset);
    };
    RunUpload(UploadKind::Profile, Counting(10), 350);
    EXPECT_EQ(SentPayloads(), (std::vector<std::string>{"D:2@0+10", "D:2@0+10", "B:2", "P"}));
    EXPECT_NE(LogText().find("Recieved response       45 with error code 7"), std::string::npos);
}

// ticksToEnd 0 means the upload has already ended when Start returns.
struct RequestFailure {
    const char* name;
    std::optional<Bytes> answer;
    int ticksToEnd; // after the start
    std::string message;
};

class RequestFailures : public BlockProtocol, public testing::WithParamInterface<RequestFailure> {};

// With a positive count the upload must still be running one tick before the end; in either case
// only the request was ever sent.
TEST_P(RequestFailures, EndTheUploadWithoutBlocks) {
    const RequestFailure& c = GetParam();
    device.requestAnswer = c.answer;
    ASSERT_TRUE(Start(UploadKind::Sounds, Counting(10), 150));
    if (c.ticksToEnd > 0) {
        Tick(c.ticksToEnd - 1);
        EXPECT_TRUE(port->With("Finished:").empty());
        Tick();
    }
    EXPECT_EQ(port->With("Finished:"), std::vector<std::string>{"Finished:" + c.message});
    EXPECT_EQ(SentPayloads(), std::vector<std::string>{"@profile.evc"});
}

// Silence ends after three ticks with the upper-case message, a refusal ('A', 1, 5) ends at once
// with the other one.
INSTANTIATE_TEST_SUITE_P(
    Request, RequestFailures,
    testing::Values(RequestFailure{"NoAnswerIn300Ms", std::nullopt, 3, "ОШИБКА открытия файла"},
                    RequestFailure{"Refused", Bytes{'A', 1, 5}, 0, "Ошибка открытия файла"}),
    [](const testing::TestParamInfo<RequestFailure>& info) { return info.param.name; });

// The FirmwareDone handler destroys the port; "P" must already have gone out, and nothing may
// reach the port afterwards.
TEST_F(BlockProtocol, NothingTouchesTheLinkOnceFirmwareDoneEndedTheSession) {
    port->onFirmwareDone = [this] { port.reset(); };
    RunUpload(UploadKind::Sounds, Counting(10), 401);
    EXPECT_EQ(port, nullptr);
    EXPECT_EQ(SentPayloads().back(), "P");
}

} // namespace
