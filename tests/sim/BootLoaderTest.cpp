// The simulated boot loaders, driven by a programmer side scripted here byte for byte.
#include "sim/SimFrames.h"
#include "sim/model/DeviceModel.h"

#include <gtest/gtest.h>
#include <numeric>
#include <string>

namespace {

using Bytes = std::vector<uint8_t>;
// Every write in this file passes the same rate, so no frame is ever split across a rate change.
constexpr int AnyRate = 115200;

// Copies the characters byte for byte; the callers build their strings with an explicit length so
// that an embedded NUL survives.
Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Appends the parts in the order given; an empty part adds nothing.
Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The bytes wrap at 256 because they are uint8_t, so Counting(300) runs 0..255 and then 0..43, and
// Counting(5, 0x80) gives 0x80..0x84.
Bytes Counting(size_t length, uint8_t first = 0) {
    Bytes bytes(length);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

// Puts the low byte first and keeps only size bytes. For example, LittleEndian(256, 2) is {0x00,
// 0x01} and LittleEndian(70000, 4) is {0x70, 0x11, 0x01, 0x00}.
Bytes LittleEndian(uint32_t value, int size) {
    Bytes bytes;
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    return bytes;
}

// Both constants are built with explicit lengths, so the trailing NUL is part of the bytes sent:
// nine bytes for the restart payload and eight for the prompt.
const Bytes RestartPayload = Text(std::string(" ReStarT\0", 9));
const Bytes BootPrompt = Text(std::string("UPdate>\0", 8));

// A firmware record: length, high byte first, then the bytes.
Bytes Record(const Bytes& data) {
    // For example, Record(Counting(300)) starts with {0x01, 0x2C} and then holds the 300 data
    // bytes. Only the low 16 bits of the size are written.
    return Concat(
        {{static_cast<uint8_t>(data.size() >> 8), static_cast<uint8_t>(data.size())}, data});
}

// Builds a two-byte little-endian length, then the data, then the low two bytes of
// LinkFrame::Checksum, which covers the data only and is also written low byte first.
Bytes ProfileBlock(const Bytes& data) {
    return Concat({LittleEndian(static_cast<uint32_t>(data.size()), 2), data,
                   LittleEndian(LinkFrame::Checksum(data.data(), data.size()), 2)});
}

// Gives the command byte, the content type, a four-byte little-endian offset and up to 64 image
// bytes from that offset. With a 130-byte image and offset 128 the block carries 2 bytes.
Bytes DataBlock(uint8_t command, uint8_t contentType, uint32_t offset, const Bytes& image) {
    const size_t length =
        std::min<size_t>(64, image.size() - std::min<size_t>(offset, image.size()));
    return Concat({{command, contentType},
                   LittleEndian(offset, 4),
                   Bytes(image.begin() + offset, image.begin() + offset + length)});
}

class BootLoaderTest : public testing::Test {
protected:
    // Replaces the whole model, so the loops over cases call this to begin each case from a fresh
    // device.
    void Start(DeviceOptions options) { model = std::make_unique<DeviceModel>(std::move(options)); }

    // Sends the bytes as one write and returns all output the model queued since the last take.
    // The output is raw, so echoed bytes and any frames appear exactly as on the wire.
    Bytes WriteRaw(const Bytes& bytes) {
        model->Receive(bytes.data(), bytes.size(), AnyRate);
        return model->TakeOutput();
    }

    // The payloads of the frames the device answers with.
    std::vector<Bytes> SendPayload(const Bytes& payload) {
        // Only the frame payloads are kept, so an empty result means the device answered with no
        // frame at all.
        const DecodedOutput output =
            Decode(WriteRaw(LinkFrame::Build(payload.data(), payload.size())));
        std::vector<Bytes> payloads;
        for (const DeviceFrame& frame : output.frames)
            payloads.push_back(frame.payload);
        return payloads;
    }

    bool AnswersKeepAlive() {
        // Payload {0x00} is the keep-alive. The tests use it after an upload to show that the
        // command side answers again: exactly one frame whose first byte is 0x01.
        const std::vector<Bytes> answer = SendPayload({0x00});
        return answer.size() == 1 && answer[0][0] == 0x01;
    }

    // Prompt firmware up to the ready byte, checking every byte the programmer counts on.
    void EnterPromptLoader() {
        const Bytes restartFrame = LinkFrame::Build(RestartPayload.data(), RestartPayload.size());
        // The prompt loader first echoes the restart frame unchanged, then echoes the prompt and
        // follows it with the ready byte 0x77.
        ASSERT_EQ(WriteRaw(restartFrame), restartFrame) << "the restart frame is echoed";
        ASSERT_EQ(WriteRaw(BootPrompt), Concat({BootPrompt, {0x77}}));
    }

    // The block protocol of every generation from 100 on, the image sent in 64-byte blocks.
    void SendBlocks(const Bytes& image, uint8_t command, uint8_t contentType,
                    uint8_t expectedAnswer, uint8_t accepted) {
        // The loop steps by 64, matching DataBlock. A 130-byte image is sent at offsets 0, 64 and
        // 128, and the last block holds 2 bytes.
        for (uint32_t offset = 0; offset < image.size(); offset += 64) {
            const std::vector<Bytes> answer =
                SendPayload(DataBlock(command, contentType, offset, image));
            ASSERT_EQ(answer.size(), 1u) << "offset " << offset;
            EXPECT_EQ(answer[0][0], expectedAnswer);
            // A '7' answer carries the type and four offset bytes before its result, so the result
            // sits at index 6. The other answers put it at index 1.
            EXPECT_EQ(answer[0][expectedAnswer == '7' ? 6 : 1], accepted);
        }
    }

    // The default model lets a test use the fixture before, or without, calling Start.
    std::unique_ptr<DeviceModel> model = std::make_unique<DeviceModel>();
};

TEST_F(BootLoaderTest, PromptFirmwareEchoesEveryByteAndStartsAfterAPause) {
    Start({.hardwareVersion = 50});
    EnterPromptLoader();
    // Each record is echoed whole and followed by 0x11, including the 300-byte one whose length
    // needs both header bytes.
    const Bytes first = Record(Counting(300));
    const Bytes second = Record(Counting(5, 0x80));
    EXPECT_EQ(WriteRaw(first), Concat({first, {0x11}}));
    EXPECT_EQ(WriteRaw(second), Concat({second, {0x11}}));

    // After the last record the loader waits 500 ms with no input. At 499 ms nothing is complete,
    // and at 500 ms the upload finishes.
    EXPECT_EQ(model->MsUntilNextEvent(), 500u);
    model->Advance(499);
    EXPECT_EQ(model->CompletedUploads(), 0);
    model->Advance(1);
    // The stored firmware is the records exactly as sent, length headers included.
    EXPECT_EQ(model->ReceivedImage(DeviceImage::Firmware), Concat({first, second}));
    // Once the upload is done nothing more is scheduled, and the keep-alive is answered by the
    // command side again.
    EXPECT_EQ(model->MsUntilNextEvent(), std::nullopt);
    EXPECT_TRUE(AnswersKeepAlive());
}

TEST_F(BootLoaderTest, PromptLoaderFindsThePromptAmongRepeatsAndSplitWrites) {
    Start({.hardwareVersion = 50});
    const Bytes restartFrame = LinkFrame::Build(RestartPayload.data(), RestartPayload.size());
    // The prompt and the first record written together, the record cut in two.
    const Bytes record = Record(Counting(10));
    // The stray "UP" before the full prompt must not stop the loader from finding the prompt. The
    // first four bytes of the record, two of length and two of data, arrive in the same write.
    const Bytes prompts = Concat({restartFrame, {'U', 'P'}, BootPrompt});
    const Bytes recordHead(record.begin(), record.begin() + 4);
    EXPECT_EQ(WriteRaw(Concat({prompts, recordHead})), Concat({prompts, {0x77}, recordHead}))
        << "the ready byte right after the prompt's echo";
    // The other six bytes complete the record, and only then does 0x11 follow the echo.
    EXPECT_EQ(WriteRaw(Bytes(record.begin() + 4, record.end())),
              Concat({Bytes(record.begin() + 4, record.end()), {0x11}}));
}

TEST_F(BootLoaderTest, RadioReportsFallSilentWhileThePromptLoaderOwnsTheLine) {
    // With radio lines and reports due every 100 ms, a full second in the prompt loader must still
    // leave the line to the echo alone.
    Start({.hardwareVersion = 50,
           .radioLines = {u"#R:!9! TW1 :1$"},
           .radioEveryMs = 100,
           .radioReportEveryMs = 100});
    EnterPromptLoader();
    model->Advance(1000);
    EXPECT_EQ(model->TakeOutput(), Bytes{}) << "a framed line would corrupt the echoed records";
}

TEST_F(BootLoaderTest, PromptLoaderWithoutUploadGoesBackToCommands) {
    Start({.hardwareVersion = 50});
    EnterPromptLoader();
    // A byte written at 2999 ms is still echoed. After 3000 ms more the keep-alive is answered and
    // no upload has been counted.
    model->Advance(2999);
    EXPECT_EQ(WriteRaw({0x00}), Bytes{0x00}) << "still echoing";
    model->Advance(3000);
    EXPECT_TRUE(AnswersKeepAlive());
    EXPECT_EQ(model->CompletedUploads(), 0);
}

TEST_F(BootLoaderTest, PromptProfileAndSoundsGoInChecksummedBlocks) {
    const struct {
        std::string name;
        DeviceImage kind;
    } cases[] = {{"voice1", DeviceImage::Profile}, {"psnd", DeviceImage::Sounds}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start({.hardwareVersion = 50, .capacityBytes = 70000});
        const Bytes name = Concat({Text(c.name), {0x00}});
        const Bytes data = Counting(300, 7);

        const std::vector<Bytes> reply = SendPayload(Concat({{0x02}, name}));
        ASSERT_EQ(reply.size(), 1u);
        // The loader answers 0x03, a block size of 256 as {0x00, 0x01} and the capacity 70000 in
        // four little-endian bytes.
        EXPECT_EQ(reply[0], Concat({{0x03}, LittleEndian(256, 2), LittleEndian(70000, 4)}));
        // The 300 data bytes are split 256 + 44 so that no block exceeds the announced block size.
        const Bytes first = ProfileBlock(Bytes(data.begin(), data.begin() + 256));
        const Bytes second = ProfileBlock(Bytes(data.begin() + 256, data.end()));
        // Each block is echoed and followed by 0x01. The zero-length block ends the upload and
        // gets 0x02.
        EXPECT_EQ(WriteRaw(first), Concat({first, {0x01}}));
        EXPECT_EQ(WriteRaw(second), Concat({second, {0x01}}));
        EXPECT_EQ(WriteRaw({0x00, 0x00}), Bytes({0x00, 0x00, 0x02}));

        // The stored image starts with the name and its NUL, then the data of all blocks.
        EXPECT_EQ(model->ReceivedImage(c.kind), Concat({name, data}));
        EXPECT_TRUE(AnswersKeepAlive());
    }
}

TEST_F(BootLoaderTest, PromptProfileBlockWithABadChecksumIsRejected) {
    Start({.hardwareVersion = 50});
    SendPayload(Concat({{0x02}, Text(std::string("v\0", 2))}));
    Bytes block = ProfileBlock(Counting(20));
    // Flipping the low bit of the last byte changes only the high byte of the checksum. The block
    // is still echoed, but the answer is 0x00.
    block.back() ^= 0x01;
    EXPECT_EQ(WriteRaw(block), Concat({block, {0x00}}));
}

TEST_F(BootLoaderTest, BusyProfileLoaderReportsBusyThenDone) {
    Start({.hardwareVersion = 50, .busyMs = 4000});
    SendPayload(Concat({{0x02}, Text(std::string("v\0", 2))}));
    WriteRaw(ProfileBlock(Counting(10)));
    // With busyMs set, the closing block is answered 0x03 instead of 0x02. The 0x02 comes later,
    // on its own and without a frame, once 4000 ms have passed.
    EXPECT_EQ(WriteRaw({0x00, 0x00}), Bytes({0x00, 0x00, 0x03}));
    EXPECT_EQ(model->MsUntilNextEvent(), 4000u);
    model->Advance(3999);
    EXPECT_TRUE(model->TakeOutput().empty());
    model->Advance(1);
    EXPECT_EQ(model->TakeOutput(), Bytes{0x02});
    EXPECT_EQ(model->ReceivedImage(DeviceImage::Profile),
              Concat({Text(std::string("v\0", 2)), Counting(10)}));
    EXPECT_TRUE(AnswersKeepAlive());
}

TEST_F(BootLoaderTest, RequestProtocolOpensTheFileThenTakesDBlocks) {
    const struct {
        std::string request;
        DeviceImage kind;
        uint8_t contentType;
    } cases[] = {{std::string("@firmware_.enc\0\n", 16), DeviceImage::Firmware, 2},
                 {std::string("@profile.evc\0\n", 14), DeviceImage::Profile, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        Start({.hardwareVersion = 150});
        const Bytes image = Counting(130);
        // Before any file is open, a 'D' block is refused with 2 at index 1.
        EXPECT_EQ(SendPayload(DataBlock('D', 0, 0, image))[0][1], 2)
            << "no block before the file is open";

        const Bytes requestAnswer{'A', 0, c.contentType};
        EXPECT_EQ(SendPayload(Text(c.request)), std::vector<Bytes>{requestAnswer});
        SendBlocks(image, 'D', c.contentType, 'E', 0);
        // Both 'B' and 'P' close the transfer without any answer frame.
        EXPECT_TRUE(SendPayload({'B', c.contentType}).empty());
        EXPECT_TRUE(SendPayload({'P'}).empty());

        EXPECT_EQ(model->ReceivedImage(c.kind), image);
        EXPECT_TRUE(AnswersKeepAlive());
    }
}

TEST_F(BootLoaderTest, RequestForAnUnknownFileIsRefused) {
    Start({.hardwareVersion = 150});
    // An unknown file name is refused with 1 in the second byte of the answer.
    EXPECT_EQ(SendPayload(Text(std::string("@other\0\n", 8)))[0][1], 1);
}

TEST_F(BootLoaderTest, OlderBlockDeviceTakesDBlocksAtOnceAndKnowsSoundSets) {
    // Hardware 350 needs no request: 'D' blocks with content type 0 are taken at once, and the
    // "psnd" name at the head of the image files it as sounds.
    Start({.hardwareVersion = 350});
    const Bytes sounds = Concat({Text(std::string("psnd\0", 5)), Counting(100)});
    SendBlocks(sounds, 'D', 0, 'E', 0);
    const Bytes farBlock = Concat({{'D', 0}, LittleEndian(0x7FFFFFC0, 4), {1, 2}});
    // The two bytes at offset 0x7FFFFFC0 are refused with 2.
    EXPECT_EQ(SendPayload(farBlock)[0][1], 2) << "beyond the flash";
    SendPayload({'B', 0});
    SendPayload({'P'});
    EXPECT_EQ(model->ReceivedImage(DeviceImage::Sounds), sounds);
    EXPECT_TRUE(AnswersKeepAlive());
}

TEST_F(BootLoaderTest, NewerBlocksEndWithAnUnansweredTrailer) {
    const struct {
        Bytes image;
        uint8_t contentType;
        DeviceImage kind;
    } cases[] = {
        {Concat({{0x02}, LittleEndian(125, 4), Counting(125)}), 2, DeviceImage::Firmware},
        {Concat({{0x01}, LittleEndian(125, 4), Counting(125)}), 2, DeviceImage::Profile},
        {Counting(130), 3, DeviceImage::Sounds},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        Start({.hardwareVersion = 401});
        for (uint32_t offset : {0u, 64u}) {
            const std::vector<Bytes> answer =
                SendPayload(DataBlock('6', c.contentType, offset, c.image));
            // Each '6' block is answered with '7', the type, its own offset and 1.
            EXPECT_EQ(answer, std::vector<Bytes>{
                                  Concat({{'7', c.contentType}, LittleEndian(offset, 4), {1}})});
        }
        // The last piece goes with command '8' and gets one answer. The trailer is a '6' whose
        // offset equals the image size, 130, and it carries no data and gets no answer.
        EXPECT_EQ(SendPayload(DataBlock('8', c.contentType, 128, c.image)).size(), 1u);
        EXPECT_TRUE(SendPayload(Concat({{'6', c.contentType}, LittleEndian(130, 4)})).empty());
        EXPECT_TRUE(SendPayload({'P'}).empty());

        EXPECT_EQ(model->ReceivedImage(c.kind), c.image);
        EXPECT_EQ(model->CompletedUploads(), 1);
        EXPECT_TRUE(AnswersKeepAlive());
    }
}

TEST_F(BootLoaderTest, RejectedPieceOnceOrAlways) {
    for (const bool always : {false, true}) {
        SCOPED_TRACE(always ? "always" : "once");
        // With rejectAlways unset only the first try of piece 2 is refused, so the retry is
        // accepted with 0x11.
        const uint8_t secondTime = always ? 0x00 : 0x11;
        Start({.hardwareVersion = 50, .rejectPiece = 2, .rejectAlways = always});
        EnterPromptLoader();
        const Bytes record = Record(Counting(4));
        // Prompt loader: record 1 is accepted with 0x11 and record 2 is refused with 0x00. The
        // third write repeats record 2.
        EXPECT_EQ(WriteRaw(record).back(), 0x11);
        EXPECT_EQ(WriteRaw(record).back(), 0x00);
        EXPECT_EQ(WriteRaw(record).back(), secondTime);

        Start({.hardwareVersion = 350, .rejectPiece = 2, .rejectAlways = always});
        const Bytes image = Counting(200);
        // On hardware 350 the refusal is 2 at index 1, and the retry of offset 64 is accepted only
        // when the rejection happens once.
        EXPECT_EQ(SendPayload(DataBlock('D', 0, 0, image))[0][1], 0);
        EXPECT_EQ(SendPayload(DataBlock('D', 0, 64, image))[0][1], 2);
        EXPECT_EQ(SendPayload(DataBlock('D', 0, 64, image))[0][1], always ? 2 : 0);

        Start({.hardwareVersion = 50, .rejectPiece = 1, .rejectAlways = always});
        SendPayload(Concat({{0x02}, Text(std::string("v\0", 2))}));
        // The profile loader refuses its first block with 0x00.
        EXPECT_EQ(WriteRaw(ProfileBlock(Counting(8))).back(), 0x00);
    }
}

TEST_F(BootLoaderTest, NegativeNewerAnswerNamesTheConfiguredOffset) {
    const Bytes image = Counting(200);
    for (const int negativeOffset : {-1, 0}) {
        Start({.hardwareVersion = 401, .rejectPiece = 3, .negativeOffset = negativeOffset});
        // Only the block at offset 128 is sent, and rejectPiece 3 hits it because 128 starts the
        // third 64-byte piece. A negative setting names the block's own offset; 0 names offset 0.
        const uint32_t named = negativeOffset < 0 ? 128 : 0;
        EXPECT_EQ(SendPayload(DataBlock('6', 2, 128, image)),
                  std::vector<Bytes>{Concat({{'7', 2}, LittleEndian(named, 4), {2}})});
    }
}

TEST_F(BootLoaderTest, SilentBootLoaderHearsButNeverAnswers) {
    Start({.hardwareVersion = 50, .bootSilent = true});
    const Bytes restartFrame = LinkFrame::Build(RestartPayload.data(), RestartPayload.size());
    // A silent boot loader echoes nothing and sends no ready byte, and even after 3000 ms the
    // profile header gets no answer.
    EXPECT_TRUE(WriteRaw(restartFrame).empty());
    EXPECT_TRUE(WriteRaw(BootPrompt).empty());
    model->Advance(3000);
    EXPECT_TRUE(SendPayload(Concat({{0x02}, Text(std::string("v\0", 2))})).empty());

    Start({.hardwareVersion = 150, .bootSilent = true});
    EXPECT_TRUE(SendPayload(Text(std::string("@firmware_.enc\0\n", 16))).empty());
    // The file request on hardware 150 is ignored, yet the keep-alive is still answered.
    EXPECT_TRUE(AnswersKeepAlive()) << "the firmware itself still answers";

    for (const int hardware : {350, 401}) {
        Start({.hardwareVersion = hardware, .bootSilent = true});
        // Hardware above 400 uses '6' blocks and the other hardware uses 'D'; both go unanswered.
        EXPECT_TRUE(SendPayload(DataBlock(hardware > 400 ? '6' : 'D', 2, 0, Counting(10))).empty());
    }
}

} // namespace
