/*
 * Maps job outcomes to exit codes and holds the start and end shared by every job. BeginRunning
 * marks the job running and fails at once when no port is active. Finish ends the job at most once
 * and cuts its connections before emitting Finished.
 */
#include "jobs/Job.h"

#include "config/ConfigurationTransfer.h"
#include "session/DeviceSession.h"

int ExitCode(const JobResult& result) {
    switch (result.outcome) {
    case JobResult::Outcome::Done:
        return 0;
    case JobResult::Outcome::DeviceFailed:
        return 1;
    case JobResult::Outcome::FileError:
        break;
    }
    // FileError, like any value not listed above, exits with 2.
    return 2;
}

bool Job::BeginRunning() {
    // running is set before the check, so that Finish in the failure branch is not ignored.
    running = true;
    if (context.session.ActivePort())
        return true;
    Finish(JobResult::Outcome::DeviceFailed, QStringLiteral("Устройство не подключено."));
    return false;
}

void Job::Finish(JobResult::Outcome outcome, const QString& message, int parameters) {
    if (!running)
        return;
    running = false;
    // A job that is over hears nothing more from the session and the transfer.
    disconnect(&context.session, nullptr, this, nullptr);
    disconnect(&context.transfer, nullptr, this, nullptr);
    emit Finished(JobResult{outcome, message, parameters});
}
