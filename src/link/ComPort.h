#pragma once
// The command link: framed, checksummed payloads over a ComPortBase line, a queue of text
// commands sent one at a time with retries, a keep-alive when the line is quiet, and loss
// detection. The session class derives from it and fills in the virtual operations.
#include "link/ComPortBase.h"
#include "link/LinkUpload.h"
#include "link/WritePacer.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

class ComPort : public ComPortBase {
    Q_OBJECT

public:
    static constexpr size_t ReceiveBufferSize = 9000;
    static constexpr uint32_t ReplyTimeoutMs = 4000;
    static constexpr int MaxSends = 3;
    static constexpr const char* EndMarker = "end";
    static constexpr const char* KeepAliveMark = "ka";

    ComPort(std::unique_ptr<SerialLine> line, const TString& portName, const TString& friendlyName,
            WritePacer& pacer = WritePacer::Shared());
    ~ComPort() override;

    // Sending. A payload longer than 255 bytes cannot be framed: it is logged as an error and
    // not sent, and the call returns false. While an upload runs nothing but its own bytes reach
    // the line: these calls log what they were given and send nothing.
    bool SendBytes(const uint8_t* data, size_t length, Pacing pacing = Pacing::ByTransmissionTime);
    // The text in Windows-1251 with its terminating NUL; the empty text is the keep-alive.
    bool SendText(const TString& text);
    // Paced write of bytes as they are.
    void WriteRaw(const uint8_t* bytes, size_t length, Pacing pacing = Pacing::ByTransmissionTime);
    // The running upload's own frames and unframed data; only the upload writes with these.
    bool SendUploadPayload(const uint8_t* data, size_t length,
                           Pacing pacing = Pacing::ByTransmissionTime);
    void WriteUploadBytes(const uint8_t* bytes, size_t length,
                          Pacing pacing = Pacing::ByTransmissionTime);

    // What the pump does with an awaited command that got no reply in time.
    enum class Retries {
        UpToMaxSends, // sent again, at most MaxSends in all, then NoReply
        None,         // given up at once, without NoReply (a question asked again later anyway)
    };

    // Queues a command exactly as it goes on the wire (leading space included), or the end
    // marker "end", and runs the pump unless a reply is being handled. False (nothing queued)
    // when it is too long to frame. While an upload runs the command waits, and is dropped when
    // the upload ends.
    bool Enqueue(const TString& command, bool awaitReply, bool echo,
                 Retries retries = Retries::UpToMaxSends);
    // The 100 ms step of the session's link: status poll, keep-alive, retries, loss.
    void Tick();

    void OnBytesAvailable(size_t count) override;
    // One received payload. Returns false when a handler ended the session or destroyed the
    // link: the caller must then return without touching the object.
    bool HandlePayload(const uint8_t* payload, size_t length, bool final);

    // Installs a started upload; raises UploadStarted.
    void SetUpload(std::unique_ptr<LinkUpload> delegate);
    LinkUpload* Upload() const { return upload.get(); }
    // An upload is under way: polls, keep-alives and loss detection are suspended.
    bool UploadRunning() const { return upload && upload->Running(); }
    // What was written has not all left yet: the device cannot have answered it.
    bool LineBusy() { return Pacer().Busy(); }
    // An upload starts: the queued commands are dropped, and no reply is awaited any more.
    void DropQueuedCommands();
    // An upload handed the line back: the device must answer within 1.2 s or counts as lost.
    // Commands queued while it ran are dropped, each with a log line.
    void ResumeAfterUpload();
    const Clock& TimeSource() const { return clock; }

    bool DevicePresent() const { return devicePresent; }
    // Windows-1251 text of the command whose reply is awaited, "ka" for a keep-alive, or empty.
    const std::string& AwaitedCommand() const { return awaited.text; }
    size_t QueueLength() const { return commandQueue.size(); }
    int32_t LossCountdown() const { return lossCountdown; }
    int32_t QuietCountdown() const { return quietCountdown; }
    int32_t PollDivider() const { return pollDivider; }
    int32_t RetryCount() const { return retryCount; }
    uint32_t LastSendTick() const { return lastSendTick; }
    size_t PendingBytes() const { return pendingBytes; }

    // Virtual operations raised by the link; empty by default.
    virtual void ShowMessage(const TString& /*text*/) {}
    virtual void HandleReplyLine(const TString& /*line*/) {}
    virtual void HandleOtherPayload(const uint8_t* /*payload*/, size_t /*length*/) {}
    virtual void ShowReceivedLine(const TString& /*line*/) {}
    virtual void FirmwareDone() {}
    virtual void SetUploadProgress(int /*position*/) {}
    virtual void SetUploadRange(int /*maximum*/) {}
    virtual void UploadFinished(const TString& /*message*/) {}
    virtual void UploadStarted() {}
    // The boot loader is ready and the file's data begins to go out.
    virtual void UploadTransferStarted() {}
    virtual void DeviceFound(const TString& /*text*/) {}
    virtual void DeviceLost() {}
    virtual void Pause(uint32_t /*milliseconds*/) {}
    virtual void NoReply() {}
    virtual void CommandSent() {}
    virtual void PollStatus() {}
    virtual void BatchDone() {}

private:
    struct QueuedCommand {
        std::string text; // Windows-1251
        bool awaitReply = false;
        bool echo = false;
        Retries retries = Retries::None;
    };

    enum class KeepAwaited { No, Yes };

    bool SendNarrow(const std::string& text);
    bool SendFrame(const uint8_t* data, size_t length, Pacing pacing);
    void LogNotSentDuringUpload(const uint8_t* data, size_t length);
    void SendKeepAlive(KeepAwaited keep);
    bool RunPump();
    bool TakeNextCommand(uint32_t now);
    bool ConsumeReceived(size_t total);
    bool HandleTextLine(const uint8_t* payload, size_t length, bool final);
    bool GiveUpAwaited();
    void LogPayloadTooLong(const uint8_t* data, size_t length);
    // Raises a virtual operation (or a delegate call); false when the link must stop at once.
    template <typename Raise> bool Raised(Raise&& raise);

    const Clock& clock;
    size_t pendingBytes = 0;
    uint32_t lastSendTick = 0;
    uint8_t receiveBuffer[ReceiveBufferSize];
    std::deque<QueuedCommand> commandQueue;
    int32_t lossCountdown = 12;
    int32_t quietCountdown = 10;
    int32_t pollDivider = 10;
    int32_t retryCount = 0;
    std::unique_ptr<LinkUpload> upload;
    bool devicePresent = false;
    QueuedCommand awaited; // its text is empty when no reply is awaited
};
