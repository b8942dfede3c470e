/*
 * Turns the program's arguments into a CommandLine: the requested job with its file and wait time,
 * extra ports to search, whether help was asked for, the help text, and an error message for the
 * user. QCommandLineParser does the parsing. The checks after it add the rules the parser cannot
 * express: only one job, no positional arguments, and --wait only as a positive whole number and
 * only together with a job.
 */
#include "jobs/CommandLineOptions.h"

#include "qtsupport/QtText.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

struct JobOption {
    JobRequest::Kind kind;
    QCommandLineOption option;
};

// Whether the line names a job or the help, mistakes and all.
bool AsksForJobOrHelp(const QStringList& arguments) {
    // Only whole arguments match. "--read", "--write=a.set", "--help" and "-h" count, while
    // "--reader" does not.
    static const QRegularExpression asking(
        QStringLiteral("^(--(read|write|firmware|help)(=.*)?|-h)$"));
    // mid(1) skips the program's own path.
    for (const QString& argument : arguments.mid(1))
        if (asking.match(argument).hasMatch())
            return true;
    return false;
}

} // namespace

CommandLine ParseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Программатор Тернвелл. Без параметров открывает окно; с --read, --write "
                       "или --firmware выполняет одно задание без окна и завершается с кодом 0 "
                       "(успешно), 1 (устройство не найдено, не ответило или не подтвердило "
                       "значения) или 2 (ошибка параметров или файла)."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Показать эту справку."));
    const QCommandLineOption port(
        QStringLiteral("port"),
        QStringLiteral("Искать устройство и на этом порту (можно указать несколько раз)."),
        QStringLiteral("PATH"));
    const QCommandLineOption wait(
        QStringLiteral("wait"),
        QStringLiteral("Сколько секунд ждать устройство (по умолчанию %1).")
            .arg(defaultWaitSeconds),
        QStringLiteral("SECONDS"), QString::number(defaultWaitSeconds));
    const JobOption jobs[] = {
        {JobRequest::Kind::Read,
         {QStringLiteral("read"),
          QStringLiteral("Считать настройки устройства в файл, как «Записать в файл»."),
          QStringLiteral("FILE.set")}},
        {JobRequest::Kind::Write,
         {QStringLiteral("write"),
          QStringLiteral("Записать файл настроек в устройство и проверить чтением; файл для "
                         "другого типа устройства не записывается."),
          QStringLiteral("FILE.set")}},
        {JobRequest::Kind::Firmware,
         {QStringLiteral("firmware"), QStringLiteral("Записать прошивку в устройство."),
          QStringLiteral("FILE.enc")}},
    };
    parser.addOption(help);
    parser.addOption(port);
    for (const JobOption& job : jobs)
        parser.addOption(job.option);
    parser.addOption(wait);

    CommandLine command;
    // Without an application object the parser does not know the program's name.
    command.helpText = parser.helpText().replace(QStringLiteral("<executable_name>"),
                                                 QFileInfo(arguments.value(0)).fileName());
    // This is set from the raw arguments before parsing, so a job line with a mistake in it still
    // counts as running without the window.
    command.withoutWindow = AsksForJobOrHelp(arguments);
    if (!parser.parse(arguments)) {
        command.error = parser.errorText();
        // On a parse error, every other field keeps its default.
        return command;
    }
    command.ports = parser.values(port);
    command.help = parser.isSet(help);
    if (!parser.positionalArguments().isEmpty())
        command.error =
            QStringLiteral("Лишние параметры: ") + parser.positionalArguments().join(u' ');
    for (const JobOption& job : jobs) {
        if (!parser.isSet(job.option))
            continue;
        // Two different job options, or the same one given twice, make one error; the first job
        // found stays in command.job.
        if (command.job || parser.values(job.option).size() > 1) {
            command.error = QStringLiteral("Укажите одно задание: --read, --write или --firmware.");
            break;
        }
        // The wait time is filled in below, once --wait has been checked.
        command.job = JobRequest{job.kind, ToTString(parser.value(job.option)), defaultWaitSeconds};
    }
    bool number = false;
    // Without --wait, the option's default, defaultWaitSeconds, is read, so an absent option
    // always yields a number.
    const int seconds = parser.value(wait).toInt(&number);
    // A --wait error replaces any earlier error, while --wait without a job is reported only when
    // nothing else was. Example: "--read a.set --wait 30" gives a Read job with 30 seconds, and
    // "--wait 30" alone gives the error.
    if (!number || seconds <= 0)
        command.error = QStringLiteral("--wait: нужно целое число секунд больше нуля.");
    else if (command.job)
        command.job->waitSeconds = seconds;
    else if (parser.isSet(wait) && command.error.isEmpty())
        command.error = QStringLiteral("--wait действует только вместе с заданием.");
    return command;
}
