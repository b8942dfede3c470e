#pragma once
// A session's link on an in-memory line with the manual clock, and a scripted boot loader behind
// it: the test's peer hears every write and answers with the bytes the device would send.
#include "common/TempFolder.h"
#include "link/ComPort.h"
#include "link/LinkFrame.h"
#include "link/MemorySerialLine.h"
#include "link/WritePacer.h"
#include "upload/Upload.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Records the upload's notifications as "Name" or "Name:argument" (UTF-8), in order.
class UploadPort : public ComPort {
public:
    using ComPort::ComPort;

    std::vector<std::string> events;
    std::function<void()> onFirmwareDone;

    std::vector<std::string> With(const std::string& prefix) const;
    int Count(const std::string& event) const;

    void ShowMessage(const TString& text) override { Record("Message:" + Utf8(text)); }
    void SetUploadRange(int maximum) override { Record("Range:" + std::to_string(maximum)); }
    void SetUploadProgress(int position) override {
        Record("Progress:" + std::to_string(position));
    }
    void UploadFinished(const TString& message) override { Record("Finished:" + Utf8(message)); }
    void FirmwareDone() override;
    void Pause(uint32_t milliseconds) override { Record("Pause:" + std::to_string(milliseconds)); }

private:
    static std::string Utf8(const TString& text);
    void Record(const std::string& event) { events.push_back(event); }
};

struct WireWrite {
    Bytes bytes;
    uint32_t tick;
};

class UploadTest : public testing::Test {
protected:
    UploadTest();
    ~UploadTest() override;

    // The device answers a keep-alive: the link is a session.
    void Connect();
    // Starts the upload and installs it on the link as the window does; false when none started.
    bool Start(UploadKind kind, const Bytes& file, int32_t hardwareVersion);
    // Writes that are due go out, the peer hears them and its answers are received.
    void Exchange();
    // Time passes a millisecond at a time; paced writes go out at their moment.
    void Advance(uint32_t ms);
    // Ticks the link every 100 ms, time passing in between.
    void Tick(int count = 1);
    // As Tick, and after each tick the device sends a text line, as a device that reports
    // while it works does.
    void TickWhileTheDeviceTalks(int count);

    // Payloads of the frames written since the upload started, described as "6:3@64+64"
    // (command, content type, offset, data length), "B:2", "P" or the request's name.
    std::vector<std::string> SentPayloads() const;
    // Unframed writes since the upload started.
    std::vector<Bytes> RawWrites() const;
    std::string LogText() const { return folder.ReadFile("log.txt"); }

public:
    // A final frame from the device.
    static Bytes DeviceFrameOf(const Bytes& payload) {
        return LinkFrame::Build(payload.data(), payload.size(), 1, 0);
    }

protected:
    TempFolder folder;
    ManualClock clock;
    WritePacer pacer{clock};
    std::shared_ptr<MemoryLineEnd> end;
    std::unique_ptr<UploadPort> port;
    // Hears one write and returns the device's answer (nothing for silence).
    std::function<Bytes(const Bytes& written)> peer;
    std::vector<WireWrite> wire;
    size_t startOfUpload = 0;
};

// Bytes counting up from 0 (modulo 256), as test file contents.
Bytes Counting(size_t count);
