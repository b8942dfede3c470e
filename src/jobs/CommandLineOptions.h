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

    // Runs without a window: a job, the help or a usage error.
    bool WithoutWindow() const { return job || help || !error.isEmpty(); }
};

// arguments[0] is the program.
CommandLine ParseCommandLine(const QStringList& arguments);
