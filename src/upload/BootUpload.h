#pragma once
// What every upload protocol shares: the prepared bytes, the time-out in ticks of 100 ms, the
// progress reports, and the end that hands the line back to command traffic.
#include "link/ComPort.h"
#include "link/LinkUpload.h"
#include "support/TString.h"

#include <cstdint>
#include <vector>

class BootUpload : public LinkUpload {
public:
    BootUpload(ComPort& port, std::vector<uint8_t> data);

    // Sends the first piece; called once, once the link has taken the upload over.
    virtual void Start() = 0;
    // Ends the upload (success, error, time-out or cancel) with the message; the prepared bytes
    // are freed. Nothing when it has ended already.
    void Finish(const TString& message);
    // The progress maximum: the number of prepared bytes.
    void ReportRange();

    bool Running() const final { return running; }
    // A cancel would cut off what must follow now.
    virtual bool Cancellable() const { return true; }
    void LineActive() final;
    bool TakesRawBytes() const final { return running && RawRepliesNow(); }
    bool ClaimsPayload(uint8_t kind) const final { return running && ClaimsNow(kind); }

protected:
    virtual bool RawRepliesNow() const = 0;
    virtual bool ClaimsNow(uint8_t kind) const = 0;

    ComPort& Port() { return port; }
    const std::vector<uint8_t>& Data() const { return data; }
    int64_t Size() const { return static_cast<int64_t>(data.size()); }
    void ReportProgress(int64_t position);

    void SetTimeout(int32_t ticks) { timeoutTicks = fullTimeoutTicks = ticks; }
    // Counts one tick down; true once, when the time-out runs out on this tick. The time a write
    // still waits for the line or is on the wire does not count: at 9600 baud a profile block
    // alone takes longer than the block's time-out.
    bool TimeoutRunsOut() { return !port.LineBusy() && --timeoutTicks == 0; }

    void WriteRaw(const uint8_t* bytes, size_t length);
    void WriteRaw(const std::vector<uint8_t>& bytes) { WriteRaw(bytes.data(), bytes.size()); }
    void SendPayload(const std::vector<uint8_t>& payload,
                     Pacing pacing = Pacing::ByTransmissionTime);
    // The text in Windows-1251 with its NUL, framed.
    void SendText(const TString& text);
    // The boot loader is ready: what goes out now is the file's data.
    void ReportTransferStarted() { port.UploadTransferStarted(); }
    void LogStatusByte(uint8_t status);

private:
    ComPort& port;
    std::vector<uint8_t> data;
    int32_t timeoutTicks = 0;
    int32_t fullTimeoutTicks = 0;
    bool running = true;
};
