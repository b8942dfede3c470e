/*
 * Performs the shared upload steps as thin calls on the ComPort, plus the one-time end of an
 * upload.
 */
#include "upload/BootUpload.h"

#include <algorithm>
#include <climits>
#include <string>
#include <utility>

BootUpload::BootUpload(ComPort& port, std::vector<uint8_t> data)
    : port(port), data(std::move(data)) {}

void BootUpload::Finish(const TString& message) {
    // Guards against a second end, so the port is resumed and notified at most once per upload.
    if (!running)
        return;
    running = false;
    // Swapping with an empty vector releases the buffer's memory, which clear would keep
    // allocated.
    std::vector<uint8_t>().swap(data);
    port.ResumeAfterUpload();
    port.UploadFinished(message);
}

void BootUpload::ReportRange() {
    // Clamped because the progress bar takes an int; ReportProgress clamps to the same bound.
    port.SetUploadRange(static_cast<int>(std::min<int64_t>(Size(), INT_MAX)));
}

void BootUpload::ReportProgress(int64_t position) {
    // A negative position shows as 0, and one past INT_MAX shows as INT_MAX.
    port.SetUploadProgress(static_cast<int>(std::clamp<int64_t>(position, 0, INT_MAX)));
}

void BootUpload::LineActive() {
    // Any line activity restarts the time-out at its full length, except while raw replies are
    // expected.
    if (running && !RawRepliesNow())
        timeoutTicks = fullTimeoutTicks;
}

void BootUpload::WriteRaw(const uint8_t* bytes, size_t length) {
    port.WriteUploadBytes(bytes, length);
}

void BootUpload::SendPayload(const std::vector<uint8_t>& payload, Pacing pacing) {
    port.SendUploadPayload(payload.data(), payload.size(), pacing);
}

void BootUpload::SendText(const TString& text) {
    const std::string narrow = text.ToNarrow();
    // size() + 1 also sends the terminating NUL that c_str guarantees.
    port.SendUploadPayload(reinterpret_cast<const uint8_t*>(narrow.c_str()), narrow.size() + 1);
}

void BootUpload::LogStatusByte(uint8_t status) {
    port.Log().WriteData(TString(u" ---> "), &status, 1);
}
