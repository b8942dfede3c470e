#pragma once
// The program's command line: "--port PATH" (repeatable) for the window and the jobs, and one job
// that runs without a window: "--read FILE.set", "--write FILE.set" or "--firmware FILE.enc",
// with "--wait SECONDS" for the device.
#include "jobs/CommandLineRun.h"

#include <QString>
#include <QStringList>

#include <optional>

struct CommandLine {
    QStringList ports;
    std::optional<JobRequest> job;
    bool help = false;
    QString error; // a usage error: the program says it and exits with 2
    QString helpText;
    // A job or the help was asked for, also on a line with a mistake: no window is opened.
    bool withoutWindow = false;
};

// arguments[0] is the program. Qt's own options (such as -platform) are mistakes here until the
// application has taken them out of the arguments.
CommandLine ParseCommandLine(const QStringList& arguments);
