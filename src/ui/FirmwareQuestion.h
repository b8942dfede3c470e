#pragma once
// The question before a firmware upload: what is about to be written to which device, that the
// device restarts, and whether the file has the form the device expects.
#include "support/TString.h"
#include "upload/UploadFile.h"

#include <QString>

#include <cstdint>

struct FirmwareTarget {
    QString fileName;
    int64_t fileSize = 0;
    int32_t hardwareVersion = -1;
    TString serialNumber;
};

QString FirmwareQuestionText(const FirmwareTarget& target, FirmwareForm form);
