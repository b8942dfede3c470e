#pragma once
// The window's entry to the boot-loader upload: prepares the file, picks the protocol generation
// by the device's hardware version and starts the transfer on the session's link.
#include "link/ComPort.h"
#include "link/LinkUpload.h"
#include "support/TString.h"
#include "upload/UploadKind.h"

#include <cstdint>
#include <memory>
#include <vector>

// Installs an upload on the link (raising UploadStarted) and sends its first piece. False, with
// UploadFinished raised, when the file is empty or unusable (fileName names it in the message);
// false without a word when the link is no session or an upload runs already.
bool StartUpload(ComPort& port, UploadKind kind, const std::vector<uint8_t>& fileBytes,
                 int32_t hardwareVersion, const TString& fileName = TString());

// The running upload may be cancelled: not while it closes, when the device is told to restart.
bool UploadCancellable(const ComPort& port);
// Ends the link's running upload with the message; nothing when none runs or it is closing.
void CancelUpload(ComPort& port, const TString& message);
