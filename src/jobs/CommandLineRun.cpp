/*
 * Runs one command-line job from start to exit code. Start checks the job's file first and exits
 * with 2 when it cannot serve. Otherwise it waits for the device's DeviceIdentified signal, while
 * the port timer's second handler compares the wait with the clock. Once the device is identified,
 * it prints the device, follows the session's batches in tenths, builds the job for the request's
 * kind and passes on its progress lines. The job's Finished turns into Exit with ExitCode, and
 * Exit acts at most once because of over.
 */
#include "jobs/CommandLineRun.h"

#include "jobs/HeadlessDevice.h"
#include "jobs/JobFiles.h"
#include "jobs/ReadToFileJob.h"
#include "jobs/UploadJob.h"
#include "jobs/WriteFileJob.h"
#include "link/Clock.h"
#include "qtsupport/QtText.h"
#include "session/CPort.h"
#include "session/DeviceSession.h"
#include "session/DeviceTypes.h"

#include <QDir>
#include <QFileInfo>

CommandLineRun::CommandLineRun(HeadlessDevice& device, const Clock& clock, JobRequest request,
                               Output output)
    : device(device), clock(clock), request(std::move(request)), output(std::move(output)) {}

CommandLineRun::~CommandLineRun() {
    // The second handler captures this, so clearing it keeps the timer from calling into a
    // destroyed run.
    device.Timer().SetSecondHandler({});
}

void CommandLineRun::Start() {
    // A bad file ends the run before anything is connected, so no device signal reaches it
    // afterwards.
    if (const QString problem = FileProblem(); !problem.isEmpty()) {
        Exit(2, problem);
        return;
    }
    // The wait is measured from here, on the same clock that SecondPassed reads.
    startMs = clock.TickMs();
    output(QStringLiteral("Поиск устройства (не дольше %1 с)...").arg(request.waitSeconds));
    connect(&device, &HeadlessDevice::DeviceIdentified, this, &CommandLineRun::DeviceIdentified);
    connect(&device, &HeadlessDevice::Message, this, [this](const QString& text) { output(text); });
    device.Timer().SetSecondHandler([this] { SecondPassed(); });
}

// Checked before the device is looked for: a file that cannot serve needs no device.
QString CommandLineRun::FileProblem() {
    const QString path = ToQString(request.path);
    switch (request.kind) {
    case JobRequest::Kind::Read:
        if (path.isEmpty() || !QFileInfo(path).absoluteDir().exists())
            return QStringLiteral("Папка для файла %1 не существует.").arg(path);
        return {};
    case JobRequest::Kind::Write: {
        // The file is parsed with the same SettingsFile code the write job uses. The messages it
        // would show become the problem, joined with "; ".
        JobFiles files(device.Pages());
        if (files.File().ParseSettingsFile(request.path))
            return {};
        const QStringList problems = files.TakeProblems();
        return problems.isEmpty() ? QStringLiteral("Файл %1 не найден или пуст.").arg(path)
                                  : problems.join(u"; ");
    }
    case JobRequest::Kind::Firmware:
        // Firmware falls through to the check after the switch: the file only has to read and be
        // non-empty.
        break;
    }
    size_t size = 0;
    return ReadWholeFile(request.path, size) && size > 0
               ? QString()
               : QStringLiteral("Файл %1 не найден или пуст.").arg(path);
}

void CommandLineRun::SecondPassed() {
    // Once a job exists or the run is over, the waiting is finished and a late tick does nothing.
    if (job || over)
        return;
    const uint32_t waited = clock.TickMs() - startMs;
    // With the default 30 s the limit is 30000 ms. The check runs only once a second, so the exit
    // can come up to about a second after the limit.
    if (waited >= static_cast<uint32_t>(request.waitSeconds) * 1000)
        Exit(1, QStringLiteral("Устройство не найдено за %1 с. Подключите его (или укажите порт "
                               "с --port) и повторите; порт, занятый другой программой, "
                               "недоступен.")
                    .arg(request.waitSeconds));
}

void CommandLineRun::DeviceIdentified() {
    // A second identification, for example after a reconnect, never starts a second job.
    if (job || over)
        return;
    const DeviceSession& session = device.Session();
    output(QStringLiteral("Устройство: %1, серийный номер %2, порт %3")
               .arg(DeviceTypeNames().value(device.Pages().BuiltTypeIndex()),
                    ToQString(session.SerialNumber()),
                    ToQString(session.ActivePort()->PortName())));
    output(ToQString(session.VersionLine()));
    // The batch is followed before the job starts, so the job's first batch is counted too.
    FollowBatch();
    job = MakeJob();
    connect(job.get(), &Job::Progress, this, [this](const QString& line) { output(line); });
    connect(job.get(), &Job::Finished, this,
            [this](const JobResult& result) { Exit(ExitCode(result), result.message); });
    // The job may finish inside Start, in which case Exit has already run when this returns.
    job->Start();
}

void CommandLineRun::FollowBatch() {
    DeviceSession& session = device.Session();
    connect(&session, &DeviceSession::BatchStarted, this, [this](const TString&, int maximum) {
        batchCommands = maximum;
        commandsSent = 0;
    });
    connect(&session, &DeviceSession::CommandSent, this, [this] {
        // A command with no batch announced, or beyond the announced maximum, is not counted.
        if (batchCommands <= 0 || commandsSent >= batchCommands)
            return;
        ++commandsSent;
        // A line appears only when the count crosses a tenth. With 25 commands, the 3rd gives
        // 30/25 = 1 against 20/25 = 0 and prints "12 %", then the 5th prints 20, the 8th 32, and
        // the 25th 100.
        if (commandsSent * 10 / batchCommands != (commandsSent - 1) * 10 / batchCommands)
            output(QStringLiteral("  %1 %").arg(commandsSent * 100 / batchCommands));
    });
}

std::unique_ptr<Job> CommandLineRun::MakeJob() {
    const JobContext context = device.Context();
    switch (request.kind) {
    case JobRequest::Kind::Read:
        return std::make_unique<ReadToFileJob>(context, request.path);
    case JobRequest::Kind::Write:
        return std::make_unique<WriteFileJob>(context, request.path);
    case JobRequest::Kind::Firmware:
        break;
    }
    // Firmware leaves the switch and gets the upload job.
    return std::make_unique<UploadJob>(context, request.path);
}

void CommandLineRun::Exit(int code, const QString& line) {
    if (over)
        return;
    // over is set before the output and the signal, so a call made from a slot of Exited returns
    // at once.
    over = true;
    output(line);
    output(code == 0 ? QStringLiteral("Готово.") : QStringLiteral("Ошибка (код %1).").arg(code));
    emit Exited(code);
}
