#pragma once
// One job of the command line: waits for the device (at most the given seconds on the link's
// clock), runs the job on it and ends with the exit code; every step is one line of output.
#include "jobs/Job.h"
#include "support/TString.h"

#include <QObject>

#include <functional>
#include <memory>

class Clock;
class HeadlessDevice;

struct JobRequest {
    enum class Kind { Read, Write, Firmware };
    Kind kind = Kind::Read;
    TString path;
    int waitSeconds = 30;
};

inline constexpr int defaultWaitSeconds = 30;

class CommandLineRun : public QObject {
    Q_OBJECT

public:
    using Output = std::function<void(const QString& line)>;

    CommandLineRun(HeadlessDevice& device, const Clock& clock, JobRequest request, Output output);
    ~CommandLineRun() override;

    // Starts waiting for the device; Exited follows once.
    void Start();
    bool Over() const { return over; }

signals:
    void Exited(int code);

private:
    // Why the job's file cannot serve; empty when it can.
    QString FileProblem();
    void SecondPassed();
    void DeviceIdentified();
    // The batch's progress, one line per tenth.
    void FollowBatch();
    void Exit(int code, const QString& line);
    std::unique_ptr<Job> MakeJob();

    HeadlessDevice& device;
    const Clock& clock;
    JobRequest request;
    Output output;
    uint32_t startMs = 0;
    std::unique_ptr<Job> job;
    bool over = false;
    int batchCommands = 0;
    int commandsSent = 0;
};
