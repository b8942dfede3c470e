// Start-up of the programmer: one instance per user, then the general log, then the window.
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

#include <QCommandLineParser>

int main(int argc, char** argv) {
    Application application(argc, argv);

    // Serial ports the system does not list (pseudo-terminals) are named on the command line.
    QCommandLineParser parser;
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Probe this serial port as well (repeatable)."),
                                  QStringLiteral("PATH"));
    parser.addOption(port);
    parser.process(application);

    // Before the log exists: a second start must leave the running program's "log.txt" alone.
    SingleInstance instance;
    if (!instance.Start())
        return 0;

    // Before the log says "Program OPENED": a signal from then on closes the program the normal
    // way, once the event loop runs.
    TerminationSignals terminationSignals;
    SimpleLog generalLog;
    QtDialogs dialogs;
    TForm1 window(generalLog, dialogs, parser.values(port));
    dialogs.SetOwner(&window);
    std::vector<TString> virtualPorts;
    for (const QString& path : window.VirtualPorts())
        virtualPorts.push_back(ToTString(path));
    SystemPortEnumerator ports(std::move(virtualPorts));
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
