/*
 * Sends a file whose data begins with a NUL-terminated name over the prompt protocol. Start sends
 * the name in a framed payload, and while the state is AwaitingBlockSize ClaimsNow lets the
 * device's framed block-size reply through to HandleUploadPayload. From then on replies arrive
 * raw: RawReply counts off the echo of what was sent and hands HandleRawReply the status byte,
 * which drives HandleBlockStatus and then HandleFinalStatus. position, blockLength and reply are
 * shared by these steps, and each step sets the next expected count and timeout before the answer
 * can arrive.
 */
#include "upload/PromptProfile.h"

#include "link/LinkFrame.h"
#include "upload/UploadMessages.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t StartCommand = 0x02;
constexpr uint8_t BlockSizeReply = 0x03;
constexpr size_t BlockSizeReplyLength = 7; // kind, block size (16-bit), capacity (32-bit)
constexpr uint8_t BlockAccepted = 0x01;
constexpr uint8_t StoringDone = 0x02;
constexpr uint8_t StillStoring = 0x03;
constexpr uint8_t ProfileEnd[] = {0, 0};
constexpr int32_t StartTicks = 10;
constexpr int32_t BlockTicks = 3;
constexpr int32_t FinalStatusTicks = 10;
constexpr uint32_t FinalStatusPauseMs = 3000;

// Writes the low byte first and drops bits above 16; for example 0x1234 becomes 34 12.
void PutLittleEndian16(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

} // namespace

int64_t PromptProfile::NameLength() const {
    const std::vector<uint8_t>& data = Data();
    // std::find returns end() when there is no NUL, so the length is then the whole data size.
    return std::find(data.begin(), data.end(), 0) - data.begin();
}

void PromptProfile::Start() {
    std::vector<uint8_t> command{StartCommand};
    // Only the name's bytes are copied; the NUL after it is always appended by the next line, even
    // when the data had none.
    command.insert(command.end(), Data().begin(), Data().begin() + NameLength());
    command.push_back(0);
    SendPayload(command);
    // If no block-size reply comes within these ticks, UploadTick ends the upload.
    SetTimeout(StartTicks);
    Port().ShowMessage(TString(u"Переход в режим программирования"));
}

bool PromptProfile::ClaimsNow(uint8_t kind) const {
    // Only the block-size reply is claimed, and only before blocks start; after that RawRepliesNow
    // routes every answer through HandleRawReply.
    return state == State::AwaitingBlockSize && kind == BlockSizeReply;
}

void PromptProfile::UploadTick() {
    // There is no retry in any state: one expired timeout ends the upload.
    if (TimeoutRunsOut())
        Finish(TString(u"ОШИБКА. Нет ответа."));
}

void PromptProfile::HandleUploadPayload(const uint8_t* payload, size_t length) {
    // A late or short reply is ignored, and the start timeout keeps running.
    if (state != State::AwaitingBlockSize || length < BlockSizeReplyLength)
        return;
    // Byte 0 is the reply's kind, and the block size follows it low byte first; bytes 00 01 give
    // 256.
    blockSize = payload[1] | payload[2] << 8;
    const uint32_t capacity =
        payload[3] | payload[4] << 8 | payload[5] << 16 | static_cast<uint32_t>(payload[6]) << 24;
    const int64_t nameLength = NameLength();
    // The device must hold the bytes after the name and its NUL. For example, 1000 bytes with a
    // 4-byte name need a capacity of at least 995.
    if (capacity < static_cast<uint32_t>(Size() - nameLength - 1)) {
        Finish(TString(u"Файл слишком большой"));
        return;
    }
    // Blocks of no bytes would never move the upload on.
    if (blockSize == 0) {
        Finish(TString(u"ОШИБКА. Устройство запросило блоки размером 0 байт."));
        return;
    }
    Port().ShowMessage(TString(u"Заливка данных"));
    state = State::SendingBlocks;
    // Sending starts just past the name's NUL; min keeps the position inside the data.
    position = std::min(nameLength + 1, Size()); // the name is not sent as data
    ReportRange();
    ReportProgress(position);
    ReportTransferStarted();
    SendBlock();
}

// The block's length, its bytes and their checksum, all 16-bit numbers little-endian.
void PromptProfile::SendBlock() {
    // The last block is whatever remains. With a block size of 256 and 600 bytes to send, the
    // blocks are 256, 256 and 88 bytes.
    blockLength = std::min(blockSize, Size() - position);
    const uint8_t* start = Data().data() + position;
    const auto length = static_cast<size_t>(blockLength);
    // Two length bytes, the data, then two checksum bytes.
    std::vector<uint8_t> block(length + 4);
    PutLittleEndian16(block.data(), static_cast<uint32_t>(length));
    std::copy(start, start + length, block.begin() + 2);
    PutLittleEndian16(block.data() + 2 + length, LinkFrame::Checksum(start, length));
    WriteRaw(block);
    // The device echoes all length + 4 bytes, and its status is the byte after them: for a
    // 256-byte block, byte 261.
    reply.Expect(static_cast<int32_t>(blockLength) + 5);
    SetTimeout(BlockTicks);
}

void PromptProfile::HandleRawReply(const uint8_t* bytes, size_t count) {
    const std::optional<uint8_t> status = reply.Take(bytes, count);
    if (!status)
        return;
    LogStatusByte(*status);
    // In AwaitingBlockSize nothing is done with a raw status.
    if (state == State::SendingBlocks)
        HandleBlockStatus(*status);
    else if (state == State::AwaitingFinalStatus)
        HandleFinalStatus(*status);
}

void PromptProfile::HandleBlockStatus(uint8_t status) {
    // A rejected block is not sent again; any status other than accepted ends the upload.
    if (status != BlockAccepted) {
        Finish(TString(u"ОШИБКА. Не завершено."));
        return;
    }
    position += blockLength;
    ReportProgress(position);
    // Because blockLength never exceeds what remains, position reaches Size() exactly.
    if (position != Size()) {
        SendBlock();
        return;
    }
    state = State::AwaitingFinalStatus;
    // The end mark is a block whose length is zero and which has no data.
    WriteRaw(std::vector<uint8_t>(std::begin(ProfileEnd), std::end(ProfileEnd)));
    // The two echoed bytes plus the status byte make three.
    reply.Expect(sizeof ProfileEnd + 1);
    SetTimeout(FinalStatusTicks);
}

// The device takes its time to store the file: the port timer is held meanwhile.
void PromptProfile::HandleFinalStatus(uint8_t status) {
    // The pause is taken on every final status, including a failing one.
    Port().Pause(FinalStatusPauseMs);
    if (status == StoringDone) {
        Finish(TString(UploadMessages::PromptDone));
    } else if (status == StillStoring) {
        // While the device is still storing, it answers one status byte at a time with no echo.
        reply.Expect(1);
        // The wait grows with the file: 30000 bytes give 11 ticks, and anything under 3000 bytes
        // gives 1.
        SetTimeout(static_cast<int32_t>(Size() / 3000 + 1));
    } else {
        Finish(TString(u"ОШИБКА. Не завершено."));
    }
}
