// korvan-sim: the device model on a pseudo-terminal, for running the programmer without a device.
#include "PseudoTerminal.h"
#include "SimOptions.h"
#include "TrafficLog.h"
#include "qtsupport/QtText.h"
#include "sim/model/DeviceModel.h"

#include <QCoreApplication>
#include <chrono>
#include <csignal>
#include <cstdio>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) {
    stopRequested = 1;
}

// The stop signals stay blocked except while the simulator waits on its line, so one that arrives
// between the check of stopRequested and the wait still ends the wait. Returns the mask to wait
// with.
sigset_t InstallStopHandlers() {
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigset_t waitMask;
    sigprocmask(SIG_BLOCK, &stopSignals, &waitMask);
    sigdelset(&waitMask, SIGINT);
    sigdelset(&waitMask, SIGTERM);
    return waitMask;
}

uint64_t NowMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

class Simulator {
public:
    Simulator(const SimSettings& settings, PseudoTerminal& line, const sigset_t& waitMask)
        : model(settings.device), line(line), waitMask(waitMask),
          parameterFile(ToTString(settings.parameterFile)) {}

    void LoadParameters() {
        if (parameterFile.IsEmpty())
            return;
        TrafficLog::Note(model.LoadParameters(parameterFile)
                             ? "parameters loaded"
                             : "no parameter file yet: starting from the defaults");
        savedRevision = model.ParameterRevision();
    }

    // Runs until a stop signal or the simulated unplugging.
    void Run() {
        uint64_t lastMs = NowMs();
        while (!stopRequested && !model.Unplugged()) {
            // Woken by a frame at once; a timeout only for what the device does unasked.
            const bool readable = line.WaitForInput(model.MsUntilNextEvent(), waitMask);
            // Model time catches up first, so a reply sees the countdowns as they stand now.
            const uint64_t nowMs = NowMs();
            model.Advance(static_cast<uint32_t>(nowMs - lastMs));
            lastMs = nowMs;
            if (readable)
                ReceiveAvailable();
            // Stored before the reply goes out, as a device confirms a write once it is kept.
            SaveParametersIfChanged();
            SendOutputThenLog();
        }
        TrafficLog::Note(model.Unplugged() ? "unplugged: closing the line" : "stopping");
        SaveParametersIfChanged();
    }

private:
    void ReceiveAvailable() {
        uint8_t buffer[4096];
        const long count = line.Read(buffer, sizeof buffer);
        if (count <= 0)
            return;
        const LineSettings settings = line.CurrentSettings();
        if (!(settings == lastSettings))
            TrafficLog::Settings(settings);
        lastSettings = settings;
        const int answerBaud = model.Options().answerBaud;
        if (answerBaud != 0 && settings.baud != answerBaud)
            TrafficLog::Ignored(static_cast<size_t>(count), settings.baud);
        model.Receive(buffer, static_cast<size_t>(count), settings.baud);
    }

    // The reply is on the line before its log lines are formatted, so logging costs the round
    // trip nothing.
    void SendOutputThenLog() {
        const std::vector<uint8_t> wire = model.TakeOutput();
        const size_t dropped = line.Write(wire);
        const auto& commands = model.ReceivedCommands();
        for (; loggedCommands < commands.size(); ++loggedCommands)
            TrafficLog::Received(commands[loggedCommands]);
        if (model.CompletedUploads() > loggedUploads) {
            loggedUploads = model.CompletedUploads();
            const DeviceImage kind = model.LastUploadKind();
            TrafficLog::UploadReceived(kind, model.ReceivedImage(kind));
        }
        if (wire.empty())
            return;
        TrafficLog::Sent(wire);
        if (dropped > 0)
            TrafficLog::Note("the line is full: part of the output was dropped");
    }

    void SaveParametersIfChanged() {
        if (parameterFile.IsEmpty() || model.ParameterRevision() == savedRevision)
            return;
        if (!model.SaveParameters(parameterFile))
            TrafficLog::Note("the parameter file could not be written");
        savedRevision = model.ParameterRevision();
    }

    DeviceModel model;
    PseudoTerminal& line;
    const sigset_t waitMask;
    TString parameterFile;
    uint32_t savedRevision = 0;
    LineSettings lastSettings;
    size_t loggedCommands = 0;
    int loggedUploads = 0;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korvan-sim"));
    SimSettings settings;
    QString error;
    if (!ParseSimArguments(QCoreApplication::arguments(), settings, error)) {
        std::fprintf(stderr, "korvan-sim: %s\n", error.toLocal8Bit().constData());
        return 2;
    }
    PseudoTerminal line;
    std::string lineError;
    if (!line.Open(lineError)) {
        std::fprintf(stderr, "korvan-sim: %s\n", lineError.c_str());
        return 1;
    }
    const sigset_t waitMask = InstallStopHandlers();
    std::printf("port: %s\n", line.SlavePath().c_str());
    std::fflush(stdout);

    Simulator simulator(settings, line, waitMask);
    simulator.LoadParameters();
    simulator.Run();
    return 0;
}
