/*
 * Reads the configuration into the pages through the transfer, then writes the pages to the file.
 * A batch with any error, or a lost session, ends as DeviceFailed, and a failed file write ends as
 * FileError.
 */
#include "jobs/ReadToFileJob.h"

#include "config/ConfigurationTransfer.h"
#include "config/SettingsPages.h"
#include "qtsupport/QtText.h"
#include "session/DeviceSession.h"

ReadToFileJob::ReadToFileJob(const JobContext& context, const TString& path)
    : Job(context), path(path), files(context.pages) {}

void ReadToFileJob::Start() {
    if (!BeginRunning())
        return;
    // Both handlers are connected before ReadConfiguration, so a batch that ends within that call
    // is still heard.
    connect(&context.session, &DeviceSession::BatchFinished, this, &ReadToFileJob::BatchFinished);
    connect(&context.session, &DeviceSession::Ended, this, [this] {
        // After the job is over, Finish ignores this, and Finish has already cut the connection.
        Finish(JobResult::Outcome::DeviceFailed,
               QStringLiteral("Связь с устройством потеряна во время считывания."));
    });
    emit Progress(QStringLiteral("Считывание параметров: %1")
                      .arg(context.pages.Parameters().Parameters().size()));
    context.transfer.ReadConfiguration();
}

void ReadToFileJob::BatchFinished(int32_t errorCount) {
    const int parameters = static_cast<int>(context.pages.Parameters().Parameters().size());
    // One unanswered request is enough to leave the file unwritten, so partly read values never
    // reach it.
    if (errorCount > 0) {
        Finish(JobResult::Outcome::DeviceFailed,
               QStringLiteral("Устройство не ответило на %1 из %2 запросов; файл не записан.")
                   .arg(errorCount)
                   .arg(parameters));
        return;
    }
    // The count reported is the number of parameters in the pages, not the number of replies.
    const FileWriteResult written = files.File().WriteSettingsFile(path);
    if (!written.written) {
        Finish(
            JobResult::Outcome::FileError,
            QStringLiteral("Не удалось записать файл %1: %2").arg(ToQString(path), written.reason));
        return;
    }
    Finish(JobResult::Outcome::Done,
           QStringLiteral("Считано параметров: %1, записан файл %2")
               .arg(parameters)
               .arg(ToQString(path)),
           parameters);
}
