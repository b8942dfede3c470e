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

// Starts an upload on the link and returns it for `port.SetUpload`, which replaces any upload
// still running. Null, with UploadFinished raised, when the file is empty or unusable; null
// without a word when the link is no session.
std::unique_ptr<LinkUpload> StartUpload(ComPort& port, UploadKind kind,
                                        const std::vector<uint8_t>& fileBytes,
                                        int32_t hardwareVersion);

// Ends the link's running upload with the message; nothing when none runs.
void CancelUpload(ComPort& port, const TString& message);
