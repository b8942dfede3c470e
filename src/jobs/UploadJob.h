#pragma once
// Uploads a firmware file to the device's boot loader as "Записать прошивку" does, through the
// same upload code, and ends with the upload's own message.
#include "jobs/Job.h"
#include "support/TString.h"

class UploadJob : public Job {
public:
    UploadJob(const JobContext& context, const TString& path);

    void Start() override;

private:
    void Ended(const TString& message);

    TString path;
    int lastTenth = -1; // the last tenth of the progress reported
    int maximum = 0;
};
