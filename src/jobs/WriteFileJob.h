#pragma once
// Writes a settings file to the device: the file is applied to the pages as "Считать из файла"
// applies it, every parameter of the file is marked for writing, and the write of "Записать в
// устройство" sends them and verifies them by reading them back. A file made for another device
// type, or one with entries the pages cannot take, is refused before anything is sent.
#include "config/WriteVerification.h"
#include "jobs/Job.h"
#include "jobs/JobFiles.h"
#include "support/TString.h"

#include <QJsonArray>

#include <optional>
#include <vector>

class WriteFileJob : public Job {
public:
    WriteFileJob(const JobContext& context, const TString& path);

    void Start() override;

private:
    // The numbers of the file's parameters that the pages have; none when the file is refused.
    std::optional<std::vector<int32_t>> CheckFile(const QJsonArray& elements);
    void Checked(const WriteReport& report);

    TString path;
    JobFiles files;
};
