// Start-up of the programmer: one job without a window when the command line names one;
// otherwise one instance per user, then the general log, then the window.
#include "jobs/CommandLineOptions.h"
#include "jobs/HeadlessDevice.h"
#include "link/PortDiscovery.h"
#include "link/WritePacer.h"
#include "qtsupport/QtText.h"
#include "support/SimpleLog.h"
#include "ui/Application.h"
#include "ui/DeviceConnection.h"
#include "ui/QtDialogs.h"
#include "ui/SingleInstance.h"
#include "ui/TForm1.h"
#include "ui/TerminationSignals.h"

#include <cstdio>

namespace {

QStringList ArgumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int index = 0; index < argc; ++index)
        arguments.append(QString::fromLocal8Bit(argv[index]));
    return arguments;
}

void Print(std::FILE* stream, const QString& line) {
    std::fputs((line + u'\n').toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

std::vector<TString> PortPaths(const QStringList& ports) {
    std::vector<TString> paths;
    for (const QString& path : ports)
        paths.push_back(ToTString(path));
    return paths;
}

// A job, the help or a usage error: no window, and no single-instance check, so a job runs while
// the window is open (a port the window holds stays busy, and the job says so when it finds no
// device).
int RunWithoutWindow(int argc, char** argv, const CommandLine& command) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application application(argc, argv);
    if (!command.error.isEmpty()) {
        Print(stderr, command.error);
        Print(stderr, QStringLiteral("Справка: programmer --help"));
        return 2;
    }
    if (command.help) {
        Print(stdout, command.helpText);
        return 0;
    }
    SimpleLog generalLog;
    SystemPortEnumerator ports(PortPaths(command.ports));
    WritePacer& pacer = WritePacer::Shared();
    HeadlessDevice device(ports, QtPortOpener(), pacer, generalLog);
    CommandLineRun run(device, pacer.TimeSource(), *command.job,
                       [](const QString& line) { Print(stdout, line); });
    QObject::connect(&run, &CommandLineRun::Exited, &application, &QCoreApplication::exit,
                     Qt::QueuedConnection);
    run.Start();
    return application.exec();
}

} // namespace

int main(int argc, char** argv) {
    const CommandLine asked = ParseCommandLine(ArgumentsOf(argc, argv));
    if (asked.withoutWindow)
        return RunWithoutWindow(argc, argv, asked);

    Application application(argc, argv);
    // Serial ports the system does not list (pseudo-terminals) are named on the command line;
    // Qt's own options are gone from the arguments now.
    const CommandLine command = ParseCommandLine(QCoreApplication::arguments());
    if (!command.error.isEmpty()) {
        Print(stderr, command.error);
        return 2;
    }

    // Before the log exists: a second start must leave the running program's "log.txt" alone.
    SingleInstance instance;
    if (!instance.Start())
        return 0;

    // Before the log says "Program OPENED": a signal from then on closes the program the normal
    // way, once the event loop runs.
    TerminationSignals terminationSignals;
    SimpleLog generalLog;
    QtDialogs dialogs;
    TForm1 window(generalLog, dialogs, command.ports);
    dialogs.SetOwner(&window);
    SystemPortEnumerator ports(PortPaths(window.VirtualPorts()));
    DeviceConnection connection(window, ports, QtPortOpener(), WritePacer::Shared());
    application.SetExceptionReport([&](const QString& description) {
        generalLog.Write(ToTString(QStringLiteral("Exception: ") + description));
        dialogs.Error(QStringLiteral("Ошибка"), QStringLiteral("Ошибка программы: ") + description);
    });
    QObject::connect(&instance, &SingleInstance::raiseRequested, &window, &TForm1::BringToFront);
    QObject::connect(&terminationSignals, &TerminationSignals::requested, &window,
                     &TForm1::CloseOnRequest);
    window.show();
    const int exitCode = application.exec();
    application.SetExceptionReport({}); // the log and the dialogs go before the application
    return exitCode;
}
