#pragma once
// Transfer rate and time left of a running upload, judged from the bytes already through since
// the transfer began.
#include <QString>

#include <cstdint>

class UploadEstimate {
public:
    // The transfer of totalBytes begins now.
    void Start(int64_t totalBytes, uint32_t nowMs);
    // "12,5 КБ/с, осталось 1:04"; empty while too little is through to judge.
    QString Text(int64_t bytesDone, uint32_t nowMs) const;

private:
    int64_t total = 0;
    uint32_t startMs = 0;
};
