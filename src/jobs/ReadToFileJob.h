#pragma once
// Reads every parameter of the pages from the device, as "Считать из устройства" does, then
// writes the pages to a settings file byte for byte as "Записать в файл" does.
#include "jobs/Job.h"
#include "jobs/JobFiles.h"
#include "support/TString.h"

class ReadToFileJob : public Job {
public:
    ReadToFileJob(const JobContext& context, const TString& path);

    void Start() override;

private:
    void BatchFinished(int32_t errorCount);

    TString path;
    JobFiles files;
};
