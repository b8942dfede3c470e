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
constexpr uint8_t PresenceKind = 0x01;
constexpr uint8_t TextKind = 0x20;

// The payload's text: from its second byte up to the first NUL or the end.
std::string PayloadText(const uint8_t* payload, size_t length) {
    if (length < 2)
        return {};
    const char* text = reinterpret_cast<const char*>(payload + 1);
    return std::string(text, strnlen(text, length - 1));
}

bool IsDigit(char16_t unit) {
    return unit >= u'0' && unit <= u'9';
}

int SkipToDigit(const TString& line, int at) {
    while (at < line.Length() && !IsDigit(line[at]))
        ++at;
    return at;
}

int EndOfDigitsAndDots(const TString& line, int at) {
    while (at < line.Length() && (IsDigit(line[at]) || line[at] == u'.'))
        ++at;
    return at;
}

bool IsVersionLine(const TString& line) {
    return line.StartsWith(TString(u"Версия")) || line.StartsWith(TString(u"ver:"));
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

bool ComPort::SendBytes(const uint8_t* data, size_t length) {
    if (length > LinkFrame::MaxPayload) {
        LogPayloadTooLong(data, length);
        return false;
    }
    if (baudHunting)
        SetBaudRate(baudRate == InitialBaud ? OtherBaud : InitialBaud);
    if (length == 1 && data[0] == 0)
        quietCountdown = QuietTicks;
    if (length > 0 && data[0] == ' ')
        log.Write(" <--- :" + PayloadText(data, length));
    const std::vector<uint8_t> frame = LinkFrame::Build(data, length);
    WriteRaw(frame.data(), frame.size());
    return true;
}

bool ComPort::SendText(const TString& text) {
    return SendNarrow(text.ToNarrow());
}

bool ComPort::SendNarrow(const std::string& text) {
    return SendBytes(reinterpret_cast<const uint8_t*>(text.c_str()), text.size() + 1);
}

void ComPort::SendKeepAlive() {
    SendNarrow(std::string());
    awaitedCommand = KeepAliveMark;
}

void ComPort::WriteRaw(const uint8_t* bytes, size_t length) {
    Pacer().Write(*this, bytes, length);
}

void ComPort::LogPayloadTooLong(const uint8_t* data, size_t length) {
    const char* text = reinterpret_cast<const char*>(data);
    log.Write("Error: payload of " + std::to_string(length) +
              " bytes not sent: " + std::string(text, strnlen(text, length)));
}

// ---- Command queue ----

bool ComPort::Enqueue(const TString& command, bool awaitReply, bool echo) {
    if (SessionEnded())
        return false;
    std::string text = command.ToNarrow();
    if (text.size() + 1 > LinkFrame::MaxPayload) {
        LogPayloadTooLong(reinterpret_cast<const uint8_t*>(text.c_str()), text.size() + 1);
        return false;
    }
    commandQueue.push_back(QueuedCommand{std::move(text), awaitReply, echo});
    pollDivider = PollTicks;
    RunPump();
    return true;
}

void ComPort::Pump() {
    RunPump();
}

bool ComPort::RunPump() {
    if (SessionEnded())
        return false;
    const uint32_t now = clock.TickMs();
    const auto replyTimedOut = [&] { return now - lastSendTick > ReplyTimeoutMs; };
    if (commandQueue.empty() && quietCountdown <= 0 && (awaitedCommand.empty() || replyTimedOut()))
        SendKeepAlive();
    for (;;) {
        if (commandQueue.empty())
            return true;
        if (!awaitedCommand.empty() && !replyTimedOut())
            return true;
        if (quietCountdown < 1) {
            log.Write(std::string("Send KA"));
            SendKeepAlive();
            return true;
        }
        if (!awaitedCommand.empty()) {
            if (awaitedCommand != KeepAliveMark && awaitedCommand != " ver") {
                if (++retryCount != MaxSends) {
                    log.Write(std::string("Retry"));
                    SendNarrow(awaitedCommand);
                    lastSendTick = now;
                    return true;
                }
                if (!Raised([this] { NoReply(); }))
                    return false;
            }
            // Given up: a later command without await flag must not revive it.
            awaitedCommand.clear();
        }
        if (!TakeNextCommand(now))
            return false;
    }
}

bool ComPort::TakeNextCommand(uint32_t now) {
    QueuedCommand next = std::move(commandQueue.front());
    commandQueue.pop_front();
    if (next.awaitReply)
        awaitedCommand = next.text;
    echoFlag = next.echo;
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

void ComPort::Tick() {
    if (SessionEnded() || !devicePresent)
        return;
    if (uploadState == 0 && --pollDivider == 0) {
        pollDivider = PollTicks;
        if (commandQueue.empty() && !Raised([this] { PollStatus(); }))
            return;
    }
    --quietCountdown;
    if (uploadState != 0) {
        if (upload)
            upload->UploadTick();
        return;
    }
    if (!RunPump())
        return;
    if (--lossCountdown == 0) {
        baudHunting = true;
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

bool ComPort::RawUploadState() const {
    return (uploadState >= 1 && uploadState <= 3) || (uploadState >= 5 && uploadState <= 9);
}

bool ComPort::IsUploadPayload(uint8_t kind) const {
    return (kind == 0x03 && uploadState == 4) || kind == 0x41 || kind == 0x37 || kind == 0x45;
}

bool ComPort::ConsumeReceived(size_t total) {
    pendingBytes = 0;
    if (RawUploadState())
        return !upload || Raised([&] { upload->HandleRawReply(receiveBuffer, total); });
    const LinkFrame::ScanResult result = LinkFrame::Scan(
        receiveBuffer, total,
        [this](const LinkFrame::Frame& frame) {
            // The device never sends flags 1: such a frame is our own echo or line noise.
            return frame.flags == 1 || HandlePayload(frame.payload, frame.length, frame.kind == 1);
        },
        [this] { log.Write(std::string("BAD CRC !")); });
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
    if (length == 0)
        return Raised([&] { HandleOtherPayload(payload, length); });
    const uint8_t kind = payload[0];
    if (kind == PresenceKind || kind == TextKind)
        log.Write(" ---> : " + PayloadText(payload, length));
    if (kind == PresenceKind) {
        if (devicePresent) {
            if (awaitedCommand == KeepAliveMark)
                awaitedCommand.clear();
            return true;
        }
        devicePresent = true;
        baudHunting = false;
        const TString text(PayloadText(payload, length).c_str());
        return Raised([&] { DeviceFound(text); });
    }
    if (kind == TextKind)
        return HandleTextLine(payload, length, final);
    if (IsUploadPayload(kind))
        return !upload || Raised([&] { upload->HandleUploadPayload(payload, length); });
    return Raised([&] { HandleOtherPayload(payload, length); });
}

bool ComPort::HandleTextLine(const uint8_t* payload, size_t length, bool final) {
    const TString line(PayloadText(payload, length).c_str());
    if ((awaitedCommand.empty() || echoFlag) && !Raised([&] { ShowReceivedLine(line); }))
        return false;
    if (IsVersionLine(line)) {
        if (!Raised([&] { ParseVersionLine(line); }))
            return false;
    } else if (!Raised([&] { HandleReplyLine(line); })) {
        return false;
    }
    if (final)
        awaitedCommand.clear();
    return RunPump();
}

void ComPort::ParseVersionLine(const TString& line) {
    const int word = line.Find(TString(u"Конфигурация"));
    if (word < 0)
        return;
    const int versionStart = SkipToDigit(line, word);
    const int versionEnd = EndOfDigitsAndDots(line, versionStart);
    configVersion = line.SubString(versionStart, versionEnd - versionStart);
    const int hv = line.Find(TString(u"HV"), versionEnd);
    if (hv >= 0) {
        const int numberStart = SkipToDigit(line, hv);
        const int numberEnd = EndOfDigitsAndDots(line, numberStart);
        hardwareVersion = line.SubString(numberStart, numberEnd - numberStart).ToInt();
    }
    VersionLine(line);
}
