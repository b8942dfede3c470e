#pragma once
// Programming a series of devices with one settings file: every device connected while the series
// runs whose serial number is not done yet gets the file written and verified (a write job), and
// one line in the series log "series.csv" of the working folder. The user only unplugs one
// device and plugs in the next.
#include "jobs/Job.h"
#include "support/TString.h"

#include <QObject>
#include <QString>

#include <memory>
#include <set>

inline constexpr char16_t seriesLogFile[] = u"series.csv";

class SeriesProgramming : public QObject {
    Q_OBJECT

public:
    explicit SeriesProgramming(const JobContext& context);
    ~SeriesProgramming() override;

    // Starts with the file; a device connected now is the first of the series. False, with the
    // reason in Line, when the file cannot be read.
    bool Start(const TString& path);
    void Stop();
    bool Running() const { return running; }
    int Done() const { return done; }
    int Failed() const { return failed; }

signals:
    // One line for the user: a device begun, done, failed or refused.
    void Line(const QString& text);
    void CountsChanged(int done, int failed);
    void RunningChanged(bool running);

private:
    void DeviceMayBeReady();
    void Program();
    void JobFinished(const JobResult& result);
    void AppendToLog(const JobResult& result);

    JobContext context;
    TString path;
    bool running = false;
    std::unique_ptr<Job> job;
    TString serial; // of the device being written, with its versions
    int32_t hardwareVersion = -1;
    TString configVersion;
    TString handledSerial; // the device of this session that the series has dealt with
    std::set<TString> doneSerials;
    int done = 0;
    int failed = 0;
};
