#pragma once
// One job on a connected device, run through the same session, pages and files code as the
// window: read the configuration to a file, write a file and verify it, upload a firmware. A
// job reports its steps as lines and ends once with its outcome.
#include <QObject>
#include <QString>
#include <QStringList>

class ConfigurationTransfer;
class DeviceSession;
class SettingsPages;

// What a job drives: the session with its device identified and the pages built for its type.
struct JobContext {
    DeviceSession& session;
    SettingsPages& pages;
    ConfigurationTransfer& transfer;
};

struct JobResult {
    enum class Outcome {
        Done,
        DeviceFailed, // no answer, a lost device or a value the device did not confirm
        FileError,    // the file is missing, malformed, of another device type or not written
    };
    Outcome outcome = Outcome::Done;
    QString message;    // one line for the user
    int parameters = 0; // parameters read or written
};

// 0 done, 1 the device failed, 2 a file error, as the command line exits.
int ExitCode(const JobResult& result);

class Job : public QObject {
    Q_OBJECT

public:
    explicit Job(const JobContext& context) : context(context) {}

    // Starts the job; it ends with Finished, possibly before Start returns.
    virtual void Start() = 0;
    bool Running() const { return running; }

signals:
    void Progress(const QString& line);
    void Finished(const JobResult& result);

protected:
    // The job runs; false (and the job is over) when no device is connected.
    bool BeginRunning();
    // Ends the job once; later calls do nothing.
    void Finish(JobResult::Outcome outcome, const QString& message, int parameters = 0);

    JobContext context;

private:
    bool running = false;
};
