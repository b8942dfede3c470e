// The frames on the wire, byte for byte, and the payload size limit.
#include "LinkFixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// With baud hunting off, both frames go out at one rate. The frame is always 9 bytes longer than
// its payload: the empty text is 1 byte (its NUL) in a 10-byte frame, and " ver" is 5 bytes in a
// 14-byte frame.
TEST_F(LinkTest, WorkedFramesGoOutByteForByte) {
    port->SetBaudHunting(false);
    port->SendText(TString());
    port->SendText(TString(u" ver"));
    // The second write is held by the pacer until the first one's wire time has passed, so time
    // must advance before Exchange collects both.
    Advance(50);
    Exchange();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].bytes, (Bytes{0x02, 0x54, 0x77, 0x02, 0x00, 0x01, 0x01, 0x00, 0xFA, 0x05}));
    EXPECT_EQ(sent[1].bytes, (Bytes{0x02, 0x54, 0x77, 0x02, 0x00, 0x01, 0x05, 0x20, 0x76, 0x65,
                                    0x72, 0x00, 0x85, 0x79}));
}

// The seventh byte of the frame carries the payload length, so 255 is the most one frame can
// state.
TEST_F(LinkTest, PayloadOf255BytesIsTheLongestThatIsSent) {
    port->SetBaudHunting(false);
    const std::string longest(254, 'a'); // with its NUL: 255 bytes
    EXPECT_TRUE(port->SendText(TString(longest.c_str())));
    Advance(400);
    Exchange();
    ASSERT_EQ(sent.size(), 1u);
    // 255 payload bytes plus 9 framing bytes.
    EXPECT_EQ(sent[0].bytes.size(), 264u);
    EXPECT_EQ(sent[0].bytes[6], 255);

    // With its NUL, this string is 256 bytes, one too many. Every sending path must refuse it and
    // queue nothing.
    const std::string tooLong(255, 'b');
    const Bytes tooLongPayload(256, 'c');
    EXPECT_FALSE(port->SendText(TString(tooLong.c_str())));
    EXPECT_FALSE(port->SendBytes(tooLongPayload.data(), tooLongPayload.size()));
    // The leading space makes this payload 257 bytes, which is why a second log entry shows two
    // spaces before the text.
    EXPECT_FALSE(port->Enqueue(TString((" " + tooLong).c_str()), true, false));
    EXPECT_EQ(port->QueueLength(), 0u);
    Advance(400);
    Exchange();
    // Only the first, accepted frame ever reaches the line.
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_NE(LogText().find("Error: payload of 256 bytes not sent: bbbb"), std::string::npos);
    EXPECT_NE(LogText().find("Error: payload of 257 bytes not sent:  bbbb"), std::string::npos);
}

// Sent commands are logged with "<---" and received texts with "--->", both after the port name
// has been logged as opened.
TEST_F(LinkTest, SentCommandsAndReceivedTextsAreLogged) {
    Connect();
    port->Enqueue(TString(u" ver"), true, false);
    Advance(50);
    Exchange();
    const std::string log = LogText();
    EXPECT_NE(log.find("COM3:\topened\n"), std::string::npos);
    EXPECT_NE(log.find(" <--- :ver\n"), std::string::npos);
    EXPECT_NE(log.find(" ---> : Korvan\n"), std::string::npos);
    EXPECT_NE(log.find(" ---> : ver:"), std::string::npos);
}

} // namespace
