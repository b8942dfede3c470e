// Receiving: frames found in noise and across reads, checksums, dropped frames, dispatch of the
// device's lines, and a receiver that survives handlers ending the session.
#include "LinkFixture.h"

#include <QCoreApplication>

namespace {

using Bytes = std::vector<uint8_t>;

// An upload that claims 0x41 payloads and, when asked to, every unframed byte.
class ScriptedUpload : public LinkUpload {
public:
    // The upload always reports itself running, so the port hands it every payload it claims; its
    // ticks and line activity do nothing.
    bool Running() const override { return true; }
    // The test switches raw partway through, so the same upload first declines unframed bytes and
    // then takes them.
    bool TakesRawBytes() const override { return raw; }
    bool ClaimsPayload(uint8_t kind) const override { return kind == 0x41; }
    void HandleRawReply(const uint8_t* bytes, size_t count) override {
        // New bytes are appended rather than replacing the old ones, so bytes from several reads
        // build up in arrival order.
        rawBytes.insert(rawBytes.end(), bytes, bytes + count);
    }
    void HandleUploadPayload(const uint8_t* payload, size_t length) override {
        // Each claimed payload is kept as its own vector, so the test can check both which
        // payloads arrived and where each one ends.
        payloads.emplace_back(payload, payload + length);
    }
    void UploadTick() override {}
    void LineActive() override {}

    bool raw = false;
    Bytes rawBytes;
    std::vector<Bytes> payloads;
};

// After Connect the device is found at one baud rate. Two commands are then queued without echo,
// and their replies must be recorded but not shown, with every later frame sent at the rate that
// was found.
TEST_F(LinkTest, IdentifiesTheDevice) {
    Connect();
    EXPECT_EQ(port->events.front(), "DeviceFound:Korvan");
    EXPECT_FALSE(port->BaudHunting());
    const int foundAt = port->BaudRate();
    // An empty awaited command means nothing is outstanding after identification.
    EXPECT_EQ(port->AwaitedCommand(), "");

    // Both commands are queued with echo off, so their replies should appear under Reply: but not
    // under Shown:.
    port->Enqueue(TString(u" ver"), true, false);
    port->Enqueue(TString(u" #S54?"), true, false);
    // The clock moves 50 ms before the exchanges, and two exchanges follow for the two queued
    // commands.
    Advance(50);
    Exchange();
    Exchange();
    EXPECT_EQ(port->With("Reply:"),
              (std::vector<std::string>{"Reply:ver: Korvan GSM Конфигурация 1.58 HV401",
                                        "Reply:#S54:860000000000001"}));
    EXPECT_TRUE(port->With("Shown:").empty()) << "replies to commands without echo stay hidden";
    EXPECT_EQ(port->AwaitedCommand(), "");
    EXPECT_EQ(port->BaudRate(), foundAt) << "the rate stays once found";
    // The first sent frame is left out of the rate check; every later frame must carry the rate
    // found at connection.
    for (const SentFrame& frame : sent) {
        if (&frame != &sent.front()) {
            EXPECT_EQ(frame.baud, foundAt);
        }
    }
}

TEST_F(LinkTest, FramesAreFoundBehindNoiseAndAcrossReads) {
    port->SetBaudHunting(false);
    Bytes stream{0x00, 0x02, 0x02, 'T', 0x02, 'T', 'w', 0x05, 0xFF}; // noise with false starts
    const Bytes first = DeviceFrame(TextPayload("#S0:1"), false);
    const Bytes second = DeviceFrame(TextPayload("#S6:127"), true);
    stream.insert(stream.end(), first.begin(), first.end());
    // Two stray bytes between the frames must be skipped as well, so the second frame is only
    // found after the receiver resynchronises.
    stream.insert(stream.end(), {0x33, 0x02});
    stream.insert(stream.end(), second.begin(), second.end());
    // The stream is fed in chunks of three: at = 6 takes bytes 6 to 8. std::min keeps the last
    // chunk from running past the end when the size is not a multiple of three.
    for (size_t at = 0; at < stream.size(); at += 3)
        Deliver(Bytes(stream.begin() + at, stream.begin() + std::min(at + 3, stream.size())));
    EXPECT_EQ(port->With("Reply:"), (std::vector<std::string>{"Reply:#S0:1", "Reply:#S6:127"}));
    // Zero pending bytes shows the noise was discarded and nothing was held after the last
    // complete frame.
    EXPECT_EQ(port->PendingBytes(), 0u);

    // The first six bytes of a valid frame are held, not dropped, until the rest arrives.
    Deliver(Bytes(first.begin(), first.begin() + 6));
    EXPECT_EQ(port->PendingBytes(), 6u) << "an incomplete frame is kept";
    Deliver(Bytes(first.begin() + 6, first.end()));
    EXPECT_EQ(port->PendingBytes(), 0u);
    // The count is 2 because the same line was already received once from the stream above.
    EXPECT_EQ(port->Count("Reply:#S0:1"), 2);
}

TEST_F(LinkTest, BadChecksumsAndFlaggedFramesAreDropped) {
    Connect();
    // Half a second of ticks lets the loss countdown fall below its reset value, so a reset by a
    // good frame can be seen.
    TickFor(500);
    const int32_t lossBefore = port->LossCountdown();
    // The later check for exactly 60 only proves a reset if the countdown had dropped below 60
    // first.
    ASSERT_LT(lossBefore, 60);

    Bytes corrupt = DeviceFrame(TextPayload("#S0:1"), true);
    // Flipping the low bit of the byte before last breaks the checksum but leaves the frame's
    // length and layout intact.
    corrupt[corrupt.size() - 2] ^= 0x01;
    const Bytes payload = TextPayload("#S0:2");
    // This frame is built directly with a last argument of 1, and its checksum is left intact; it
    // must still be dropped.
    const Bytes flagged = LinkFrame::Build(payload.data(), payload.size(), 1, 1);
    Bytes both = corrupt;
    both.insert(both.end(), flagged.begin(), flagged.end());
    // Both bad frames come in a single read, so dropping one must not stop the parsing of what
    // follows.
    Deliver(both);
    EXPECT_TRUE(port->With("Reply:").empty());
    EXPECT_EQ(port->LossCountdown(), lossBefore) << "a dropped frame is no sign of life";
    EXPECT_NE(LogText().find("COM3:\tBAD CRC !\n"), std::string::npos);

    DeliverLine("#S0:3", true);
    EXPECT_EQ(port->With("Reply:"), std::vector<std::string>{"Reply:#S0:3"});
    // The good frame resets the countdown to 60, which the two dropped frames did not do.
    EXPECT_EQ(port->LossCountdown(), 60);
}

TEST_F(LinkTest, MoreInputThanTheBufferHoldsIsReadInParts) {
    port->SetBaudHunting(false);
    Bytes flood;
    int lines = 0;
    // Frames are appended until the total reaches 3 * ReceiveBufferSize; lines counts them, so the
    // test knows how many replies to expect.
    while (flood.size() < 3 * ComPort::ReceiveBufferSize) {
        const Bytes frame = DeviceFrame(TextPayload("#R line " + std::to_string(lines++)), false);
        flood.insert(flood.end(), frame.begin(), frame.end());
    }
    Deliver(flood);
    const auto replies = port->With("Reply:");
    ASSERT_EQ(replies.size(), static_cast<size_t>(lines));
    EXPECT_EQ(replies.back(), "Reply:#R line " + std::to_string(lines - 1));
    // Zero bytes waiting shows the receiver kept reading in buffer-sized parts until the line was
    // empty.
    EXPECT_EQ(end->Waiting(), 0u);
}

TEST_F(LinkTest, PayloadKindsGoWhereTheyBelong) {
    Connect();
    // Kind 0x07 is not claimed by anyone and goes to Other:, which records the payload length:
    // {0x07, 0x01, 0x02} gives Other:3.
    Deliver(DeviceFrame({0x07, 0x01, 0x02}, true));
    Deliver(DeviceFrame({0x01, 'K', 0}, true));
    EXPECT_EQ(port->With("Other:"), std::vector<std::string>{"Other:3"});
    // Connect already produced one DeviceFound, so a second presence payload must not announce the
    // device again.
    EXPECT_EQ(port->Count("DeviceFound:Korvan"), 1) << "only the first presence is a new device";
    // A running upload takes the payload kinds it claims, and the unframed bytes it asks for.
    auto upload = std::make_unique<ScriptedUpload>();
    ScriptedUpload& delegate = *upload;
    port->SetUpload(std::move(upload));
    // 0x41 is claimed by the upload and never reaches Other:; 0x37 is not claimed, falls through
    // and adds Other:2.
    Deliver(DeviceFrame({0x41, 0x00}, true));
    Deliver(DeviceFrame({0x37, 0x05}, true));
    EXPECT_EQ(delegate.payloads, (std::vector<Bytes>{{0x41, 0x00}}));
    EXPECT_EQ(port->With("Other:"), (std::vector<std::string>{"Other:3", "Other:2"}));
    // With raw switched on, the three delivered bytes go to HandleRawReply unchanged.
    delegate.raw = true;
    Deliver(Bytes{0x02, 0x06, 0x00});
    EXPECT_EQ(delegate.rawBytes, (Bytes{0x02, 0x06, 0x00}));
}

// A line that no command is waiting for is shown, and so is the reply to an echoed command; the
// reply to a command queued without echo is not.
TEST_F(LinkTest, UnsolicitedAndEchoedLinesAreShown) {
    Connect();
    DeliverLine("#R12 unsolicited", false);
    port->Enqueue(TString(u" TMSET"), true, true);
    DeliverLine("TM ok", true);
    port->Enqueue(TString(u" #S0?"), true, false);
    DeliverLine("#S0:0", true);
    EXPECT_EQ(port->With("Shown:"),
              (std::vector<std::string>{"Shown:#R12 unsolicited", "Shown:TM ok"}));
}

// The handler for the first reply delivers a second frame and polls, as a nested event loop would.
// The second reply must only be dispatched after the handler returns, so the events stay in order.
TEST_F(LinkTest, InputArrivingWhileAHandlerRunsWaitsForIt) {
    port->SetBaudHunting(false);
    bool inHandler = false;
    port->onEvent = [&](const std::string& event) {
        if (event != "Reply:first")
            return;
        inHandler = true;
        // A modal dialog's event loop: new bytes arrive and the line announces them.
        end->Deliver(DeviceFrame(TextPayload("second"), true));
        // Neither PollInput nor processEvents may dispatch the second frame here; the expected
        // order puts Shown:second after first handled.
        port->PollInput();
        QCoreApplication::processEvents();
        port->events.push_back("first handled");
        inHandler = false;
    };
    DeliverLine("first", false);
    EXPECT_EQ(port->events, (std::vector<std::string>{"Shown:first", "Reply:first", "first handled",
                                                      "Shown:second", "Reply:second"}));
}

// A message box opened by a reply handler may stay open for long: the port timer goes on, but
// the link must not judge the device silent, nor time out commands, while it is not reading.
TEST_F(LinkTest, TheLinkWaitsWhileAHandlerRuns) {
    Connect();
    // A command that expects a reply is outstanding when the handler starts, so any timeout or
    // retry during the wait would show up in sent.
    port->Enqueue(TString(u" #P5?"), true, false);
    Advance(50);
    Exchange();
    const size_t sentBefore = sent.size();
    port->onEvent = [&](const std::string& event) {
        if (event != "Reply:first")
            return;
        // The handler unhooks itself first, so the ticks inside TickFor cannot enter it again.
        port->onEvent = {};
        TickFor(20000); // the user reads the message for twenty seconds
    };
    DeliverLine("first", false);
    // None of the twenty seconds may count as silence or as a command timeout while the handler
    // runs.
    EXPECT_EQ(port->Count("DeviceLost"), 0);
    EXPECT_TRUE(port->With("NoReply").empty());
    EXPECT_EQ(sent.size(), sentBefore) << "no retries or keep-alives while the handler runs";
    EXPECT_TRUE(port->DevicePresent());
}

TEST_F(LinkTest, AnnouncedInputIsReceivedFromTheEventLoop) {
    port->SetBaudHunting(false);
    end->Deliver(DeviceFrame(TextPayload("#S0:1"), true));
    // Deliver only announces the input; nothing is read until the event loop runs.
    EXPECT_TRUE(port->events.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(port->With("Reply:"), std::vector<std::string>{"Reply:#S0:1"});
}

// The handler for the first frame destroys the port while the rest of the same read is still
// unparsed. Parsing must stop without touching the freed port, and the line must close exactly
// once.
TEST_F(LinkTest, AHandlerMayDestroyTheLinkInTheMiddleOfARead) {
    port->SetBaudHunting(false);
    port->onEvent = [&](const std::string& event) {
        if (event == "Reply:last words")
            port.reset();
    };
    Bytes two = DeviceFrame(TextPayload("last words"), false);
    const Bytes next = DeviceFrame(TextPayload("never read"), true);
    two.insert(two.end(), next.begin(), next.end());
    // Both frames come in a single delivery, so the port is destroyed in the middle of the read.
    Deliver(two);
    EXPECT_EQ(port, nullptr);
    // One close shows the destroyed port closed its line and nothing closed it a second time.
    EXPECT_EQ(end->CloseCount(), 1);
}

// Marking the session ended and scheduling deletion leaves the object alive, so the receiver
// itself must notice the end and ignore the next frame.
TEST_F(LinkTest, AnEndedSessionStopsTheReceiver) {
    port->SetBaudHunting(false);
    port->onEvent = [&](const std::string& event) {
        if (event == "Reply:bye") {
            port->MarkSessionEnded();
            port.release()->deleteLater();
        }
    };
    // raw keeps the object reachable after port has released it, for the checks below.
    RecordingPort* raw = port.get();
    Bytes two = DeviceFrame(TextPayload("bye"), true);
    const Bytes next = DeviceFrame(TextPayload("ignored"), true);
    two.insert(two.end(), next.begin(), next.end());
    end->Deliver(two);
    // PollInput is called directly, so the whole read happens inside this call, before the
    // deferred deletion runs.
    raw->PollInput();
    // No "ignored" event appears: the receiver stopped after the handler ended the session.
    EXPECT_EQ(raw->events, (std::vector<std::string>{"Shown:bye", "Reply:bye"}));
    // Flushing the deferred deletes destroys the port, and the line end must then report exactly
    // one close.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(end->CloseCount(), 1);
}

} // namespace
