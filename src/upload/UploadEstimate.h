#pragma once
// Transfer rate and time left of a running upload, judged from the bytes confirmed since the
// file's data began to go out.
#include <QString>

#include <cstdint>

class UploadEstimate {
public:
    // The data begins to go out now, doneBytes of totalBytes already counted as through (a
    // name that is not sent as data).
    void Start(int64_t totalBytes, int64_t doneBytes, uint32_t nowMs);
    // "12,5 КБ/с, осталось 1:04"; empty until the first data is confirmed.
    QString Text(int64_t bytesDone, uint32_t nowMs) const;

private:
    int64_t total = 0;
    int64_t startBytes = 0;
    uint32_t startMs = 0;
};
