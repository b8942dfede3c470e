#include "upload/Upload.h"

#include "upload/BlockTransfer.h"
#include "upload/PromptFirmware.h"
#include "upload/PromptProfile.h"
#include "upload/UploadFile.h"

#include <optional>

namespace {

// The protocol generation by hardware version: prompts below 100, a file request then blocks
// from 100 to 299, blocks at once from 300.
std::unique_ptr<BootUpload> MakeUpload(ComPort& port, UploadKind kind, PreparedFile file,
                                       int32_t hardwareVersion) {
    if (hardwareVersion >= 300)
        return std::make_unique<BlockTransfer>(port, std::move(file.bytes), hardwareVersion,
                                               file.contentType, BlockTransfer::Opening::AtOnce,
                                               kind);
    if (hardwareVersion >= 100)
        return std::make_unique<BlockTransfer>(port, std::move(file.bytes), hardwareVersion,
                                               file.contentType, BlockTransfer::Opening::ByRequest,
                                               kind);
    if (kind == UploadKind::Firmware)
        return std::make_unique<PromptFirmware>(port, std::move(file.bytes));
    return std::make_unique<PromptProfile>(port, std::move(file.bytes));
}

} // namespace

std::unique_ptr<LinkUpload> StartUpload(ComPort& port, UploadKind kind,
                                        const std::vector<uint8_t>& fileBytes,
                                        int32_t hardwareVersion) {
    if (port.SessionEnded() || !port.DevicePresent())
        return nullptr;
    std::optional<PreparedFile> file = PrepareUploadFile(kind, fileBytes, hardwareVersion);
    if (!file) {
        port.UploadFinished(TString(u"Файл не найден."));
        return nullptr;
    }
    port.DropQueuedCommands();
    std::unique_ptr<BootUpload> upload = MakeUpload(port, kind, std::move(*file), hardwareVersion);
    upload->ReportRange();
    upload->Start();
    return upload;
}

void CancelUpload(ComPort& port, const TString& message) {
    if (auto* upload = dynamic_cast<BootUpload*>(port.Upload()))
        upload->Finish(message);
}
