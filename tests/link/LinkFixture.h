#pragma once
// A link on an in-memory line with the manual clock, and the simulated device behind it.
#include "common/TempFolder.h"
#include "link/ComPort.h"
#include "link/LinkFrame.h"
#include "link/MemorySerialLine.h"
#include "link/WritePacer.h"
#include "qtsupport/QtText.h"
#include "sim/model/DeviceModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

inline std::string Utf8(const TString& text) {
    return ToQString(text).toStdString();
}

// Records every raised operation as "Name" or "Name:argument" (UTF-8) in order.
class RecordingPort : public ComPort {
public:
    using ComPort::ComPort;

    std::vector<std::string> events;
    // Runs after an event is recorded; tests end the session or delete the port from here.
    std::function<void(const std::string& event)> onEvent;

    int Count(const std::string& event) const;
    std::vector<std::string> With(const std::string& prefix) const;

    void ShowMessage(const TString& text) override { Record("ShowMessage:" + Utf8(text)); }
    void HandleReplyLine(const TString& line) override { Record("Reply:" + Utf8(line)); }
    void HandleOtherPayload(const uint8_t*, size_t length) override {
        Record("Other:" + std::to_string(length));
    }
    void ShowReceivedLine(const TString& line) override { Record("Shown:" + Utf8(line)); }
    void FirmwareDone() override { Record("FirmwareDone"); }
    void DeviceFound(const TString& text) override { Record("DeviceFound:" + Utf8(text)); }
    void DeviceLost() override { Record("DeviceLost"); }
    void NoReply() override { Record("NoReply:" + AwaitedCommand()); }
    void CommandSent() override { Record("CommandSent"); }
    void PollStatus() override { Record("PollStatus"); }
    void BatchDone() override { Record("BatchDone"); }

private:
    void Record(const std::string& event);
};

struct SentFrame {
    std::string payloadText; // up to the NUL; "" for the keep-alive
    std::vector<uint8_t> bytes;
    int baud;
    uint32_t tick;
};

class LinkTest : public testing::Test {
protected:
    explicit LinkTest(DeviceOptions options = {});
    ~LinkTest() override;

    // Writes that are due go out, the device hears them, and its answer is received.
    void Exchange();
    // Time passes: writes still held by the pacing go out as their moments come.
    void Advance(uint32_t ms);
    // Ticks the link every 100 ms for the given time, exchanging with the device each time.
    void TickFor(uint32_t ms);
    // Probes until the device answers; the link is then the session's.
    void Connect();
    // Bytes from the device, as if the line had received them.
    void Deliver(const std::vector<uint8_t>& bytes);
    static std::vector<uint8_t> DeviceFrame(const std::vector<uint8_t>& payload, bool final);
    static std::vector<uint8_t> TextPayload(const std::string& narrowLine);
    void DeliverLine(const std::string& narrowLine, bool final);

    // Frames written to the line so far (taken from the line by Exchange).
    std::vector<SentFrame> sent;
    std::vector<std::string> SentTexts() const;
    std::string LogText() const;

    TempFolder folder;
    ManualClock clock;
    WritePacer pacer{clock};
    DeviceModel device;
    bool deviceAttached = true;
    std::shared_ptr<MemoryLineEnd> end;
    std::unique_ptr<RecordingPort> port;
};
