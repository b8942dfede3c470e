// Receiving: frames found in noise and across reads, checksums, dropped frames, dispatch of the
// device's lines, and a receiver that survives handlers ending the session.
#include "LinkFixture.h"

#include <QCoreApplication>

namespace {

using Bytes = std::vector<uint8_t>;

TEST_F(LinkTest, IdentifiesTheDevice) {
    Connect();
    EXPECT_EQ(port->events.front(), "DeviceFound:Korvan");
    EXPECT_FALSE(port->BaudHunting());
    const int foundAt = port->BaudRate();
    EXPECT_EQ(port->AwaitedCommand(), "");

    port->Enqueue(TString(u" ver"), true, false);
    port->Enqueue(TString(u" #S54?"), true, false);
    Advance(50);
    Exchange();
    Exchange();
    EXPECT_EQ(port->With("Version:"),
              std::vector<std::string>{"Version:ver: Korvan GSM Конфигурация 1.58 HV401"});
    EXPECT_EQ(Utf8(port->ConfigVersion()), "1.58");
    EXPECT_EQ(port->HardwareVersion(), 401);
    EXPECT_EQ(port->With("Reply:"), std::vector<std::string>{"Reply:#S54:860000000000001"});
    EXPECT_TRUE(port->With("Shown:").empty()) << "replies to commands without echo stay hidden";
    EXPECT_EQ(port->AwaitedCommand(), "");
    EXPECT_EQ(port->BaudRate(), foundAt) << "the rate stays once found";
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
    stream.insert(stream.end(), {0x33, 0x02});
    stream.insert(stream.end(), second.begin(), second.end());
    for (size_t at = 0; at < stream.size(); at += 3)
        Deliver(Bytes(stream.begin() + at, stream.begin() + std::min(at + 3, stream.size())));
    EXPECT_EQ(port->With("Reply:"), (std::vector<std::string>{"Reply:#S0:1", "Reply:#S6:127"}));
    EXPECT_EQ(port->PendingBytes(), 0u);

    Deliver(Bytes(first.begin(), first.begin() + 6));
    EXPECT_EQ(port->PendingBytes(), 6u) << "an incomplete frame is kept";
    Deliver(Bytes(first.begin() + 6, first.end()));
    EXPECT_EQ(port->PendingBytes(), 0u);
    EXPECT_EQ(port->Count("Reply:#S0:1"), 2);
}

TEST_F(LinkTest, BadChecksumsAndFlaggedFramesAreDropped) {
    Connect();
    TickFor(500);
    const int32_t lossBefore = port->LossCountdown();
    ASSERT_LT(lossBefore, 60);

    Bytes corrupt = DeviceFrame(TextPayload("#S0:1"), true);
    corrupt[corrupt.size() - 2] ^= 0x01;
    const Bytes payload = TextPayload("#S0:2");
    const Bytes flagged = LinkFrame::Build(payload.data(), payload.size(), 1, 1);
    Bytes both = corrupt;
    both.insert(both.end(), flagged.begin(), flagged.end());
    Deliver(both);
    EXPECT_TRUE(port->With("Reply:").empty());
    EXPECT_EQ(port->LossCountdown(), lossBefore) << "a dropped frame is no sign of life";
    EXPECT_NE(LogText().find("COM3:\tBAD CRC !\n"), std::string::npos);

    DeliverLine("#S0:3", true);
    EXPECT_EQ(port->With("Reply:"), std::vector<std::string>{"Reply:#S0:3"});
    EXPECT_EQ(port->LossCountdown(), 60);
}

TEST_F(LinkTest, MoreInputThanTheBufferHoldsIsReadInParts) {
    port->SetBaudHunting(false);
    Bytes flood;
    int lines = 0;
    while (flood.size() < 3 * ComPort::ReceiveBufferSize) {
        const Bytes frame = DeviceFrame(TextPayload("#R line " + std::to_string(lines++)), false);
        flood.insert(flood.end(), frame.begin(), frame.end());
    }
    Deliver(flood);
    const auto replies = port->With("Reply:");
    ASSERT_EQ(replies.size(), static_cast<size_t>(lines));
    EXPECT_EQ(replies.back(), "Reply:#R line " + std::to_string(lines - 1));
    EXPECT_EQ(end->Waiting(), 0u);
}

TEST_F(LinkTest, PayloadKindsGoWhereTheyBelong) {
    Connect();
    Deliver(DeviceFrame({0x07, 0x01, 0x02}, true));
    Deliver(DeviceFrame({0x01, 'K', 0}, true));
    EXPECT_EQ(port->With("Other:"), std::vector<std::string>{"Other:3"});
    EXPECT_EQ(port->Count("DeviceFound:Korvan"), 1) << "only the first presence is a new device";
    // Boot-loader replies go to the upload; without one they are dropped.
    Deliver(DeviceFrame({0x41, 0x00}, true));
    EXPECT_EQ(port->With("Other:").size(), 1u);
}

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

struct VersionCase {
    const char16_t* line;
    const char* configVersion;
    int hardwareVersion;
    bool raised;
};

TEST_F(LinkTest, VersionLinesSetTheVersions) {
    const VersionCase cases[] = {
        {u"ver: Korvan Конфигурация 1.58 HV401", "1.58", 401, true},
        {u"Версия ПО 2.1 Конфигурация: 1.60.2, плата HV4.06", "1.60.2", 4, true},
        {u"ver: Конфигурация 1.58", "1.58", -1, true},
        {u"ver: Конфигурация 1.58 HV", "1.58", 0, true},
        {u"ver: HV402 Конфигурация 1.57", "1.57", -1, true},
        {u"ver: Конфигурация", "", -1, true},
        {u"ver: Korvan HV401", "", -1, false},
    };
    for (const VersionCase& c : cases) {
        MemoryLinePair pair = MakeMemoryLine(&clock);
        RecordingPort fresh(std::move(pair.line), TString(u"COM4"), TString(u"(COM4)"), pacer);
        const std::string narrow = TString(c.line).ToNarrow();
        const Bytes payload = TextPayload(narrow);
        fresh.HandlePayload(payload.data(), payload.size(), true);
        SCOPED_TRACE(Utf8(TString(c.line)));
        EXPECT_EQ(Utf8(fresh.ConfigVersion()), c.configVersion);
        EXPECT_EQ(fresh.HardwareVersion(), c.hardwareVersion);
        EXPECT_EQ(fresh.With("Version:").size(), c.raised ? 1u : 0u);
        EXPECT_TRUE(fresh.With("Reply:").empty()) << "version lines never reach the dispatch";
    }
}

TEST_F(LinkTest, InputArrivingWhileAHandlerRunsWaitsForIt) {
    port->SetBaudHunting(false);
    bool inHandler = false;
    port->onEvent = [&](const std::string& event) {
        if (event != "Reply:first")
            return;
        inHandler = true;
        // A modal dialog's event loop: new bytes arrive and the line announces them.
        end->Deliver(DeviceFrame(TextPayload("second"), true));
        port->PollInput();
        QCoreApplication::processEvents();
        port->events.push_back("first handled");
        inHandler = false;
    };
    DeliverLine("first", false);
    EXPECT_EQ(port->events, (std::vector<std::string>{"Shown:first", "Reply:first", "first handled",
                                                      "Shown:second", "Reply:second"}));
}

TEST_F(LinkTest, AnnouncedInputIsReceivedFromTheEventLoop) {
    port->SetBaudHunting(false);
    end->Deliver(DeviceFrame(TextPayload("#S0:1"), true));
    EXPECT_TRUE(port->events.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(port->With("Reply:"), std::vector<std::string>{"Reply:#S0:1"});
}

TEST_F(LinkTest, AHandlerMayDestroyTheLinkInTheMiddleOfARead) {
    port->SetBaudHunting(false);
    port->onEvent = [&](const std::string& event) {
        if (event == "Reply:last words")
            port.reset();
    };
    Bytes two = DeviceFrame(TextPayload("last words"), false);
    const Bytes next = DeviceFrame(TextPayload("never read"), true);
    two.insert(two.end(), next.begin(), next.end());
    Deliver(two);
    EXPECT_EQ(port, nullptr);
    EXPECT_EQ(end->CloseCount(), 1);
}

TEST_F(LinkTest, AnEndedSessionStopsTheReceiver) {
    port->SetBaudHunting(false);
    port->onEvent = [&](const std::string& event) {
        if (event == "Reply:bye") {
            port->MarkSessionEnded();
            port.release()->deleteLater();
        }
    };
    RecordingPort* raw = port.get();
    Bytes two = DeviceFrame(TextPayload("bye"), true);
    const Bytes next = DeviceFrame(TextPayload("ignored"), true);
    two.insert(two.end(), next.begin(), next.end());
    end->Deliver(two);
    raw->PollInput();
    EXPECT_EQ(raw->events, (std::vector<std::string>{"Shown:bye", "Reply:bye"}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(end->CloseCount(), 1);
}

} // namespace
