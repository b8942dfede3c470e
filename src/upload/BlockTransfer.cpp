#include "upload/BlockTransfer.h"

#include "upload/UploadMessages.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

constexpr uint8_t RequestAnswer = 'A';
constexpr uint8_t NewerBlockAnswer = '7';
constexpr uint8_t OlderBlockAnswer = 'E';
constexpr uint8_t BlockCommand = '6';
constexpr uint8_t LastBlockCommand = '8';
constexpr uint8_t OlderBlockCommand = 'D';
constexpr uint8_t FinishCommand = 'B';
constexpr uint8_t FinalCommand = 'P';
constexpr int64_t BlockBytes = 64;
constexpr int32_t MaxBlockSends = 5;
constexpr int32_t AnswerTicks = 3;
constexpr uint32_t FinalCommandDelayMs = 100;
constexpr char FirmwareRequest[] = "@firmware_.enc";
constexpr char ProfileRequest[] = "@profile.evc";

uint32_t LittleEndian32(const uint8_t* bytes) {
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Command byte, content type and 32-bit offset, then the data.
std::vector<uint8_t> BlockPayload(uint8_t command, uint8_t contentType, int64_t offset,
                                  const uint8_t* data = nullptr, size_t length = 0) {
    const auto at = static_cast<uint32_t>(offset);
    std::vector<uint8_t> payload(6 + length);
    payload[0] = command;
    payload[1] = contentType;
    for (int shift = 0; shift < 4; ++shift)
        payload[2 + shift] = static_cast<uint8_t>(at >> (8 * shift));
    std::copy(data, data + length, payload.begin() + 6);
    return payload;
}

} // namespace

BlockTransfer::BlockTransfer(ComPort& port, std::vector<uint8_t> data, int32_t hardwareVersion,
                             uint8_t contentType, Opening opening, UploadKind kind)
    : BootUpload(port, std::move(data)), newer(hardwareVersion > 400), contentType(contentType),
      opening(opening), kind(kind) {
    finalCommandTimer.setSingleShot(true);
    finalCommandTimer.setTimerType(Qt::PreciseTimer);
    finalCommandTimer.setInterval(static_cast<int>(FinalCommandDelayMs));
    QObject::connect(&finalCommandTimer, &QTimer::timeout, [this] { CloseWhenDue(); });
}

void BlockTransfer::Start() {
    if (opening == Opening::ByRequest)
        SendRequest();
    else
        StartBlocks();
}

bool BlockTransfer::ClaimsNow(uint8_t answerKind) const {
    switch (phase) {
    case Phase::Requesting:
        return answerKind == RequestAnswer;
    case Phase::SendingBlocks:
        return answerKind == NewerBlockAnswer || answerKind == OlderBlockAnswer;
    case Phase::Closing:
        break;
    }
    return false;
}

void BlockTransfer::HandleUploadPayload(const uint8_t* payload, size_t length) {
    if (!ClaimsNow(payload[0]))
        return;
    if (phase == Phase::Requesting)
        HandleRequestAnswer(payload, length);
    else
        HandleBlockAnswer(payload, length);
}

void BlockTransfer::UploadTick() {
    if (phase == Phase::Closing) {
        CloseWhenDue();
        return;
    }
    if (!TimeoutRunsOut())
        return;
    if (phase == Phase::Requesting)
        Finish(TString(u"ОШИБКА открытия файла"));
    else
        SendBlock();
}

// ---- Request protocol ----

// The file's name, its NUL and a line feed.
void BlockTransfer::SendRequest() {
    phase = Phase::Requesting;
    const std::string name = kind == UploadKind::Firmware ? FirmwareRequest : ProfileRequest;
    std::vector<uint8_t> request(name.begin(), name.end());
    request.push_back(0);
    request.push_back('\n');
    SendPayload(request);
    SetTimeout(AnswerTicks);
}

// "A", status (0 accepted), content type.
void BlockTransfer::HandleRequestAnswer(const uint8_t* payload, size_t length) {
    if (length < 3)
        return;
    if (payload[1] != 0) {
        Finish(TString(u"Ошибка открытия файла"));
        return;
    }
    contentType = payload[2];
    StartBlocks();
}

// ---- Block protocol ----

void BlockTransfer::StartBlocks() {
    ReportTransferStarted();
    phase = Phase::SendingBlocks;
    position = 0;
    blockAttempts = 0;
    SendBlock();
}

void BlockTransfer::SendBlock() {
    if (!Running())
        return;
    if (blockAttempts == MaxBlockSends) {
        Finish(TString(u"Ошибка записи файла"));
        return;
    }
    if (++blockAttempts > 1)
        Port().Log().Write(std::string("Repeat sending"));
    if (position < Size())
        SendDataBlock();
    if (newer && Size() - position <= BlockBytes)
        SendTrailer();
    SetTimeout(AnswerTicks);
}

void BlockTransfer::SendDataBlock() {
    uint8_t command = OlderBlockCommand;
    if (newer)
        command = position >= Size() - BlockBytes ? LastBlockCommand : BlockCommand;
    const int64_t length = std::min(BlockBytes, Size() - position);
    // After an older device's block the line counts as free after 1 ms, not its transmission time.
    SendPayload(BlockPayload(command, contentType, position, Data().data() + position,
                             static_cast<size_t>(length)),
                newer ? Pacing::ByTransmissionTime : Pacing::Minimal);
}

// The end of the data: a block without data at offset uploadSize.
void BlockTransfer::SendTrailer() {
    SendPayload(BlockPayload(BlockCommand, contentType, Size()));
}

// "7": an unused byte, the device's offset (32-bit), the result (1 accepted).
// "E": the result (0 accepted), then an offset that is not used.
void BlockTransfer::HandleBlockAnswer(const uint8_t* payload, size_t length) {
    if (length < (newer ? 7u : 2u))
        return;
    const uint8_t result = newer ? payload[6] : payload[1];
    if (result == (newer ? 1 : 0)) {
        position += BlockBytes;
        ReportProgress(position);
        if (position >= Size()) {
            BeginClosing();
            return;
        }
        blockAttempts = 0;
    } else {
        // The device says where it wants to go on; the sends of this block still count.
        if (newer) {
            position = LittleEndian32(payload + 2);
            ReportProgress(position);
        }
        LogRejection(payload[0], result);
    }
    SendBlock();
}

void BlockTransfer::LogRejection(uint8_t answerKind, uint8_t result) {
    Port().Log().Write(TString(u"Recieved response ") + TString::Hex(answerKind) +
                       TString(u" with error code ") + TString(static_cast<int32_t>(result)));
}

// The final command follows the last answer after 100 ms, timed by a timer and checked on the
// tick as well, so the window is never blocked.
void BlockTransfer::BeginClosing() {
    phase = Phase::Closing;
    if (!newer)
        SendPayload({FinishCommand, contentType});
    closingSinceMs = Port().TimeSource().TickMs();
    finalCommandTimer.start();
}

void BlockTransfer::CloseWhenDue() {
    if (Running() && Port().TimeSource().TickMs() - closingSinceMs >= FinalCommandDelayMs)
        Close();
}

void BlockTransfer::Close() {
    SendPayload({FinalCommand});
    ComPort& port = Port();
    Finish(TString(UploadMessages::BlocksDone));
    port.FirmwareDone(); // ends the session: nothing may touch the link or this object after it
}
