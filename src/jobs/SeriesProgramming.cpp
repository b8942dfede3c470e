/*
 * Programs a series of devices with one file. Start parses the file once, and then each Identified
 * or serial-number change of the session calls DeviceMayBeReady. That method waits until the
 * active device has a version line and a serial number not yet handled in this session. Program is
 * queued; it takes the device's versions and runs a WriteFileJob. JobFinished counts the result,
 * remembers a successful serial so that plugging that device in again is refused, and appends a
 * log line. At most one job runs at a time, and the session's end clears handledSerial so that the
 * next device is looked at afresh.
 */
#include "jobs/SeriesProgramming.h"

#include "jobs/JobFiles.h"
#include "jobs/WriteFileJob.h"
#include "qtsupport/QtText.h"
#include "session/DeviceSession.h"
#include "session/DeviceTypes.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace {

const QString logHeader = QStringLiteral(
    "Время;Серийный номер;Аппаратная версия;Версия конфигурации;Записано параметров;Результат");

// A field of the series log: the separator and line breaks of a message stay out of it.
QString Field(QString text) {
    // For example, "a;b\nc" becomes "a,b c", so a message cannot add columns or rows to the log.
    return text.replace(u';', u',').replace(u'\n', u' ');
}

} // namespace

SeriesProgramming::SeriesProgramming(const JobContext& context) : context(context) {
    DeviceSession& session = context.session;
    connect(&session, &DeviceSession::Identified, this, &SeriesProgramming::DeviceMayBeReady);
    connect(&session, &DeviceSession::SerialNumberChanged, this,
            &SeriesProgramming::DeviceMayBeReady);
    // Clearing this lets a device plugged in again after a failure be tried once more; a device
    // that succeeded is still refused through doneSerials.
    connect(&session, &DeviceSession::Ended, this, [this] { handledSerial = TString(); });
}

SeriesProgramming::~SeriesProgramming() = default;

bool SeriesProgramming::Start(const TString& file) {
    // The file is parsed here only to refuse a bad one early; each device's WriteFileJob reads it
    // again from path.
    JobFiles files(context.pages);
    if (!files.File().ParseSettingsFile(file)) {
        const QStringList problems = files.TakeProblems();
        emit Line(problems.isEmpty()
                      ? QStringLiteral("Файл %1 не найден или пуст.").arg(ToQString(file))
                      : problems.join(u"; "));
        return false;
    }
    path = file;
    running = true;
    // Cleared so that a device connected now counts even if an earlier series handled it.
    handledSerial = TString();
    emit RunningChanged(true);
    emit Line(QStringLiteral("Серия с файлом %1: подключайте устройства по одному.")
                  .arg(QFileInfo(ToQString(file)).fileName()));
    // A device that is already connected and identified begins the series at once.
    DeviceMayBeReady();
    return true;
}

void SeriesProgramming::Stop() {
    if (!running)
        return;
    running = false;
    emit RunningChanged(false);
    emit Line(
        QStringLiteral("Серия остановлена: записано %1, с ошибками %2.").arg(done).arg(failed));
}

// Identification is complete once both the version line and the serial number are in; the
// window has built the pages for the device's type by then. The write starts outside the reply
// handler that completed it.
void SeriesProgramming::DeviceMayBeReady() {
    const DeviceSession& session = context.session;
    if (!running || job || !session.ActivePort() || session.VersionLine().IsEmpty() ||
        session.SerialNumber().IsEmpty() || session.SerialNumber() == handledSerial)
        return;
    // Set before the doneSerials check, so a refused device is announced once per connection and
    // not at every signal.
    handledSerial = session.SerialNumber();
    if (doneSerials.count(handledSerial)) {
        emit Line(QStringLiteral("%1: уже записано в этой серии.").arg(ToQString(handledSerial)));
        return;
    }
    // The same conditions are checked again in Program, because the session can change before the
    // queued call runs.
    QMetaObject::invokeMethod(this, &SeriesProgramming::Program, Qt::QueuedConnection);
}

void SeriesProgramming::Program() {
    // If the serial no longer matches, another device has come in, and its own signals lead to it.
    if (!running || job || context.session.SerialNumber() != handledSerial)
        return;
    serial = handledSerial;
    hardwareVersion = context.session.HardwareVersion();
    configVersion = context.session.ConfigVersion();
    emit Line(
        QStringLiteral("%1: подключено устройство «%2», версия конфигурации %3")
            .arg(ToQString(serial), DeviceTypeName(hardwareVersion), ToQString(configVersion)));
    job = std::make_unique<WriteFileJob>(context, path);
    connect(job.get(), &Job::Progress, this, [this](const QString& text) {
        emit Line(ToQString(serial) + QStringLiteral(": ") + text);
    });
    connect(job.get(), &Job::Finished, this, &SeriesProgramming::JobFinished);
    job->Start();
}

void SeriesProgramming::JobFinished(const JobResult& result) {
    const bool succeeded = result.outcome == JobResult::Outcome::Done;
    if (succeeded) {
        ++done;
        // A failed serial is not remembered, so that device is written again the next time it is
        // plugged in.
        doneSerials.insert(serial);
    } else {
        ++failed;
    }
    emit Line(QStringLiteral("%1: %2 %3")
                  .arg(ToQString(serial),
                       succeeded ? QStringLiteral("готово.") : QStringLiteral("ОШИБКА."),
                       result.message));
    emit CountsChanged(done, failed);
    AppendToLog(result);
    // Deleted later: the job is still inside its Finish.
    job.release()->deleteLater();
}

void SeriesProgramming::AppendToLog(const JobResult& result) {
    QFile file(QString::fromUtf16(seriesLogFile));
    // The header line is written only into a file that is missing or empty.
    const bool fresh = !file.exists() || file.size() == 0;
    // Opening for append creates a missing file; a failure is only reported as a line, and the
    // series goes on.
    if (!file.open(QIODevice::Append)) {
        emit Line(QStringLiteral("Журнал серии %1 не записан: %2")
                      .arg(file.fileName(), file.errorString()));
        return;
    }
    // Six fields in the order of logHeader, with the time taken locally. A success writes
    // "успешно", and any other outcome writes its message.
    QStringList fields{QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                       Field(ToQString(serial)),
                       QString::number(hardwareVersion),
                       Field(ToQString(configVersion)),
                       QString::number(result.parameters),
                       result.outcome == JobResult::Outcome::Done ? QStringLiteral("успешно")
                                                                  : Field(result.message)};
    // Every line ends with CRLF, the header included.
    const QString text = (fresh ? logHeader + QStringLiteral("\r\n") : QString()) +
                         fields.join(u';') + QStringLiteral("\r\n");
    // Windows-1251, as a spreadsheet opened on the installer's machine expects.
    const std::string bytes = ToCp1251(text.toStdU16String());
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}
