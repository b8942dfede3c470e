#include "link/ComPort.h"

#include "link/LinkFrame.h"

#include <QPointer>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr int InitialBaud = 115200;
constexpr int OtherBaud = 9600;
constexpr int TwoStopBits = 2;
constexpr int32_t LossTicks = 60;
constexpr int32_t QuietTicks = 10;
constexpr int32_t PollTicks = 10;
constexpr int32_t LossTicksAfterUpload = 12;

// The payload's text: from its second byte up to the first NUL or the end.
std::string PayloadText(const uint8_t* payload, size_t length) {
    if (length < 2)
        return {};
    const char* text = reinterpret_cast<const char*>(payload + 1);
    return std::string(text, strnlen(text, length - 1));
}

} // namespace

ComPort::ComPort(std::unique_ptr<SerialLine> line, const TString& portName,
                 const TString& friendlyName, WritePacer& pacer)
    : ComPortBase(std::move(line), portName, friendlyName, InitialBaud, TwoStopBits, pacer),
      clock(pacer.TimeSource()) {}

ComPort::~ComPort() = default;

template <typename Raise> bool ComPort::Raised(Raise&& raise) {
    const QPointer<ComPortBase> self(this);
    raise();
    return self && !self->SessionEnded();
}

// ---- Sending ----

bool ComPort::SendBytes(const uint8_t* data, size_t length, Pacing pacing) {
    if (UploadRunning()) {
        LogNotSentDuringUpload(data, length);
        return false;
    }
    return SendFrame(data, length, pacing);
}

bool ComPort::SendUploadPayload(const uint8_t* data, size_t length, Pacing pacing) {
    return SendFrame(data, length, pacing);
}

bool ComPort::SendFrame(const uint8_t* data, size_t length, Pacing pacing) {
    if (length > LinkFrame::MaxPayload) {
        LogPayloadTooLong(data, length);
        return false;
    }
    if (BaudHunting())
        SetBaudRate(BaudRate() == InitialBaud ? OtherBaud : InitialBaud);
    if (length == 1 && data[0] == 0)
        quietCountdown = QuietTicks;
    if (length > 0 && data[0] == ' ')
        Log().Write(" <--- :" + PayloadText(data, length));
    const std::vector<uint8_t> frame = LinkFrame::Build(data, length);
    WriteUploadBytes(frame.data(), frame.size(), pacing);
    return true;
}

bool ComPort::SendText(const TString& text) {
    return SendNarrow(text.ToNarrow());
}

bool ComPort::SendNarrow(const std::string& text) {
    return SendBytes(reinterpret_cast<const uint8_t*>(text.c_str()), text.size() + 1);
}

void ComPort::SendKeepAlive(KeepAwaited keep) {
    SendNarrow(std::string());
    if (keep == KeepAwaited::No || awaited.text.empty() || awaited.retries == Retries::None)
        awaited = QueuedCommand{KeepAliveMark, true, false, Retries::None};
}

void ComPort::WriteRaw(const uint8_t* bytes, size_t length, Pacing pacing) {
    if (UploadRunning())
        LogNotSentDuringUpload(bytes, length);
    else
        WriteUploadBytes(bytes, length, pacing);
}

void ComPort::WriteUploadBytes(const uint8_t* bytes, size_t length, Pacing pacing) {
    Pacer().Write(*this, bytes, length, pacing);
}

void ComPort::LogNotSentDuringUpload(const uint8_t* data, size_t length) {
    Log().WriteData(TString(u"Not sent during an upload: "), data, length);
}

void ComPort::LogPayloadTooLong(const uint8_t* data, size_t length) {
    const char* text = reinterpret_cast<const char*>(data);
    Log().Write("Error: payload of " + std::to_string(length) +
                " bytes not sent: " + std::string(text, strnlen(text, length)));
}

// ---- Command queue ----

bool ComPort::Enqueue(const TString& command, bool awaitReply, bool echo, Retries retries) {
    if (SessionEnded())
        return false;
    std::string text = command.ToNarrow();
    if (text.size() + 1 > LinkFrame::MaxPayload) {
        LogPayloadTooLong(reinterpret_cast<const uint8_t*>(text.c_str()), text.size() + 1);
        return false;
    }
    commandQueue.push_back(QueuedCommand{std::move(text), awaitReply, echo, retries});
    pollDivider = PollTicks;
    // Queued from a reply's handler, the command waits until that reply is complete: the receive
    // path runs the pump then. Pumping now, after a handler that asked the user a question, would
    // take the reply in hand for a lost one and send its command again.
    if (!HandlerRunning())
        RunPump();
    return true;
}

bool ComPort::RunPump() {
    if (SessionEnded())
        return false;
    // The boot loader owns the line: a keep-alive or a command amid its data would spoil it.
    if (UploadRunning())
        return true;
    const uint32_t now = clock.TickMs();
    const auto replyTimedOut = [&] { return now - lastSendTick > ReplyTimeoutMs; };
    const bool awaiting = !awaited.text.empty();
    if (commandQueue.empty() && quietCountdown <= 0 && (!awaiting || replyTimedOut()))
        SendKeepAlive(KeepAwaited::No);
    for (;;) {
        if (commandQueue.empty())
            return true;
        if (!awaited.text.empty() && !replyTimedOut())
            return true;
        if (quietCountdown < 1) {
            Log().Write(std::string("Send KA"));
            // A command that timed out stays awaited: it is sent again once the device has
            // answered the keep-alive, instead of being dropped without a NoReply.
            SendKeepAlive(KeepAwaited::Yes);
            return true;
        }
        if (!awaited.text.empty()) {
            if (awaited.retries == Retries::UpToMaxSends && ++retryCount != MaxSends) {
                Log().Write(std::string("Retry"));
                SendNarrow(awaited.text);
                lastSendTick = now;
                return true;
            }
            if (!GiveUpAwaited())
                return false;
        }
        if (!TakeNextCommand(now))
            return false;
    }
}

bool ComPort::GiveUpAwaited() {
    const bool counted = awaited.retries == Retries::UpToMaxSends;
    if (counted && !Raised([this] { NoReply(); }))
        return false;
    // Given up: a later command without await flag must not revive it.
    awaited = QueuedCommand{};
    return true;
}

bool ComPort::TakeNextCommand(uint32_t now) {
    QueuedCommand next = std::move(commandQueue.front());
    commandQueue.pop_front();
    if (next.awaitReply)
        awaited = next;
    SetEchoFlag(next.echo);
    retryCount = 0;
    lastSendTick = now;
    if (next.text == EndMarker) {
        if (!Raised([this] { BatchDone(); }))
            return false;
    } else {
        SendNarrow(next.text);
    }
    return Raised([this] { CommandSent(); });
}

void ComPort::SetUpload(std::unique_ptr<LinkUpload> delegate) {
    upload = std::move(delegate);
    if (UploadRunning())
        UploadStarted();
}

void ComPort::DropQueuedCommands() {
    commandQueue.clear();
    awaited = QueuedCommand{};
}

void ComPort::ResumeAfterUpload() {
    quietCountdown = QuietTicks;
    lossCountdown = LossTicksAfterUpload;
    for (const QueuedCommand& command : commandQueue)
        Log().Write("Dropped after the upload: " + command.text);
    DropQueuedCommands();
}

void ComPort::Tick() {
    // While a handler runs, replies may wait unread: judging silence or time-outs now would end
    // the session or resend commands that were answered.
    if (SessionEnded() || !devicePresent || HandlerRunning())
        return;
    if (!UploadRunning() && --pollDivider == 0) {
        pollDivider = PollTicks;
        if (commandQueue.empty() && !Raised([this] { PollStatus(); }))
            return;
    }
    --quietCountdown;
    if (UploadRunning()) {
        // A line that went away ends the session amid an upload too: nothing reaches the device.
        if (LineUsable()) {
            upload->UploadTick();
            return;
        }
    } else if (!RunPump()) {
        return;
    }
    // A line that reported itself gone (the device was pulled) need not wait for the silence.
    if (--lossCountdown == 0 || !LineUsable()) {
        SetBaudHunting(true);
        devicePresent = false;
        DeviceLost(); // may destroy this object
    }
}

// ---- Receiving ----

void ComPort::OnBytesAvailable(size_t count) {
    while (count > 0 && !SessionEnded()) {
        const size_t room = ReceiveBufferSize - pendingBytes;
        const size_t got = Line().Read(receiveBuffer + pendingBytes, std::min(count, room));
        if (got == 0)
            return;
        count -= std::min(count, got);
        if (!ConsumeReceived(pendingBytes + got))
            return;
    }
}

bool ComPort::ConsumeReceived(size_t total) {
    pendingBytes = 0;
    if (upload && upload->TakesRawBytes())
        return Raised([&] { upload->HandleRawReply(receiveBuffer, total); });
    const LinkFrame::ScanResult result = LinkFrame::Scan(
        receiveBuffer, total,
        [this](const LinkFrame::Frame& frame) {
            // The device never sends flags 1: such a frame is our own echo or line noise.
            return frame.flags == 1 || HandlePayload(frame.payload, frame.length, frame.kind == 1);
        },
        [this] { Log().Write(std::string("BAD CRC !")); });
    if (result.stopped)
        return false;
    if (result.keepFrom < total) {
        pendingBytes = total - result.keepFrom;
        std::memmove(receiveBuffer, receiveBuffer + result.keepFrom, pendingBytes);
    }
    return true;
}

bool ComPort::HandlePayload(const uint8_t* payload, size_t length, bool final) {
    if (SessionEnded())
        return false;
    lossCountdown = LossTicks;
    quietCountdown = QuietTicks;
    if (UploadRunning() && (length == 0 || !upload->ClaimsPayload(payload[0])))
        upload->LineActive();
    if (length == 0)
        return Raised([&] { HandleOtherPayload(payload, length); });
    const uint8_t kind = payload[0];
    if (kind == LinkFrame::PresencePayload || kind == LinkFrame::TextPayload)
        Log().Write(" ---> : " + PayloadText(payload, length));
    if (kind == LinkFrame::PresencePayload) {
        if (devicePresent) {
            if (awaited.text == KeepAliveMark)
                awaited = QueuedCommand{};
            return true;
        }
        devicePresent = true;
        SetBaudHunting(false);
        const TString text(PayloadText(payload, length).c_str());
        return Raised([&] { DeviceFound(text); });
    }
    if (kind == LinkFrame::TextPayload)
        return HandleTextLine(payload, length, final);
    if (upload && upload->ClaimsPayload(kind))
        return Raised([&] { upload->HandleUploadPayload(payload, length); });
    return Raised([&] { HandleOtherPayload(payload, length); });
}

bool ComPort::HandleTextLine(const uint8_t* payload, size_t length, bool final) {
    const TString line(PayloadText(payload, length).c_str());
    if ((awaited.text.empty() || EchoFlag()) && !Raised([&] { ShowReceivedLine(line); }))
        return false;
    if (!Raised([&] { HandleReplyLine(line); }))
        return false;
    if (final)
        awaited = QueuedCommand{};
    return RunPump();
}
