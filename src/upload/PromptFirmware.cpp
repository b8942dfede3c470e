#include "upload/PromptFirmware.h"

#include "upload/UploadMessages.h"

#include <algorithm>

namespace {

constexpr char16_t RestartCommand[] = u" ReStarT";
constexpr uint8_t BootPrompt[] = {'U', 'P', 'd', 'a', 't', 'e', '>', 0};
constexpr uint8_t ReadyByte = 0x77;
constexpr uint8_t RecordAccepted = 0x11;
// The restart frame and each prompt come back as echo before the device's own byte.
constexpr int32_t RestartEcho = 18;
constexpr int32_t PromptEcho = 8;
constexpr int32_t RestartTicks = 10;
constexpr int32_t ReadyWaitTicks = 4;
constexpr int32_t RecordTicks = 20;

} // namespace

void PromptFirmware::Start() {
    SendRestart();
    reply.Expect(RestartEcho + 1);
    Port().ShowMessage(TString(u"Переход в режим программирования"));
}

void PromptFirmware::SendRestart() {
    SendText(TString(RestartCommand));
    SetTimeout(RestartTicks);
}

void PromptFirmware::SendPrompt() {
    reply.ExpectMore(PromptEcho);
    WriteRaw(BootPrompt, sizeof BootPrompt);
    ++prompts;
    ReportProgress(prompts % 100);
}

void PromptFirmware::UploadTick() {
    if (TimeoutRunsOut()) {
        switch (state) {
        case State::AwaitingBootLoader:
            SendRestart();
            reply.ExpectMore(RestartEcho);
            break;
        case State::BootLoaderReady:
            state = State::SendingRecords;
            SendRecord();
            break;
        case State::SendingRecords:
            Finish(TString(u"ОШИБКА. Нет ответа."));
            return;
        }
    }
    if (state == State::AwaitingBootLoader)
        SendPrompt();
}

// A record is its 16-bit length (high byte first) and that many bytes; one that claims more than
// is left is cut at the end of the data.
void PromptFirmware::SendRecord() {
    const std::vector<uint8_t>& data = Data();
    const int64_t left = Size() - position;
    const int64_t claimed =
        position + 1 < Size() ? 256 * data[position] + data[position + 1] + 2 : left;
    recordLength = std::min(claimed, left);
    WriteRaw(data.data() + position, static_cast<size_t>(recordLength));
    reply.Expect(static_cast<int32_t>(recordLength) + 1);
    SetTimeout(RecordTicks);
}

void PromptFirmware::HandleRawReply(const uint8_t* bytes, size_t count) {
    const std::optional<uint8_t> status = reply.Take(bytes, count);
    if (!status)
        return;
    LogStatusByte(*status);
    switch (state) {
    case State::AwaitingBootLoader:
        if (*status != ReadyByte) {
            reply.Expect(1); // each following byte is looked at by itself
            return;
        }
        SetTimeout(ReadyWaitTicks);
        state = State::BootLoaderReady;
        position = 0;
        ReportRange();
        Port().ShowMessage(TString(u"Заливка данных"));
        ReportTransferStarted();
        return;
    case State::BootLoaderReady:
        return;
    case State::SendingRecords:
        HandleRecordStatus(*status);
        return;
    }
}

void PromptFirmware::HandleRecordStatus(uint8_t status) {
    if (status == RecordAccepted)
        position += recordLength;
    ReportProgress(position);
    if (position == Size())
        Finish(TString(UploadMessages::PromptDone));
    else
        SendRecord(); // the next record, or the same one again
}
