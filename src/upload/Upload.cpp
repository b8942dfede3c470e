/*
 * Builds the transfer object for an upload, installs it on the port and reaches the running one
 * through the port. StartUpload refuses when there is no session or device, or when an upload
 * already runs. It reports a preparation fault through UploadFinished; otherwise it drops queued
 * commands, builds the protocol object, gives ownership to the port and only then starts it.
 * Cancelling looks up the port's current upload and acts only when it is a BootUpload that is
 * running and cancellable.
 */
#include "upload/Upload.h"

#include "upload/BlockTransfer.h"
#include "upload/PromptFirmware.h"
#include "upload/PromptProfile.h"
#include "upload/UploadFile.h"

#include <utility>
#include <variant>

namespace {

// The protocol generation by hardware version: prompts below 100, a file request then blocks
// from 100 to 299, blocks at once from 300.
std::unique_ptr<BootUpload> MakeUpload(ComPort& port, UploadKind kind, PreparedFile file,
                                       int32_t hardwareVersion) {
    // The thresholds are tested from the highest down, so 406 gets the at-once opening and 150 the
    // request opening.
    if (hardwareVersion >= 300)
        return std::make_unique<BlockTransfer>(port, std::move(file.bytes), hardwareVersion,
                                               file.contentType, BlockTransfer::Opening::AtOnce,
                                               kind);
    if (hardwareVersion >= 100)
        return std::make_unique<BlockTransfer>(port, std::move(file.bytes), hardwareVersion,
                                               file.contentType, BlockTransfer::Opening::ByRequest,
                                               kind);
    // Below 100 the kind decides: profiles and sound sets both go to PromptProfile, and
    // contentType is not passed on.
    if (kind == UploadKind::Firmware)
        return std::make_unique<PromptFirmware>(port, std::move(file.bytes));
    return std::make_unique<PromptProfile>(port, std::move(file.bytes));
}

} // namespace

bool StartUpload(ComPort& port, UploadKind kind, const std::vector<uint8_t>& fileBytes,
                 int32_t hardwareVersion, const TString& fileName) {
    if (port.SessionEnded() || !port.DevicePresent() || port.UploadRunning())
        return false;
    Preparation prepared = PrepareUploadFile(kind, fileBytes, hardwareVersion, fileName);
    if (const auto* problem = std::get_if<TString>(&prepared)) {
        port.UploadFinished(*problem);
        return false;
    }
    // Queued commands are dropped only after the file has passed preparation, and before the
    // upload is installed.
    port.DropQueuedCommands();
    std::unique_ptr<BootUpload> upload =
        MakeUpload(port, kind, std::move(std::get<PreparedFile>(prepared)), hardwareVersion);
    // The reference is taken before ownership moves to the port; ReportRange and Start run only
    // once the object is installed.
    BootUpload& started = *upload;
    port.SetUpload(std::move(upload));
    started.ReportRange();
    started.Start();
    return true;
}

bool UploadCancellable(const ComPort& port) {
    // A null result, meaning no upload or one of another type, counts as not cancellable.
    const auto* upload = dynamic_cast<const BootUpload*>(port.Upload());
    return upload && upload->Running() && upload->Cancellable();
}

void CancelUpload(ComPort& port, const TString& message) {
    // This static_cast is valid because UploadCancellable has just confirmed, by dynamic_cast,
    // that the object is a BootUpload.
    if (UploadCancellable(port))
        static_cast<BootUpload*>(port.Upload())->Finish(message);
}
