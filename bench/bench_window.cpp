// The user's waits and the program's footprint, measured on the real programmer window on the X
// display of DISPLAY, one without a window manager (scripts/bench runs it under xvfb-run), against
// korvan-sim on a pseudo-terminal. Five runs at 115200 and five at 9600 baud, each a fresh program
// in a fresh working folder:
// - start to window shown: from the process start to the X server's map of the main window, as
//   the bench sees it on its own connection to the display; limit 2 s.
// - plug to device identified: the program runs with --port naming a link that does not exist
//   yet; korvan-sim starts, and the moment the link is made to point at its terminal is the plug.
//   It ends when the question "Считать настройки с устройства?" is mapped, which the program asks
//   as soon as it knows the device's version line and serial number. Discovery probes every port
//   once a second, first at 9600 and then at 115200, and the status poll asks " ver" at its next
//   second: by design at most 2 s at 9600 and 3 s at 115200, plus the exchanges and the question;
//   limits 2.2 s and 3.2 s. The plug moves by a fifth of a second from run to run, so the runs
//   see every phase of the discovery's second.
// - CPU share over 20 s, from the process's user and system time in /proc/<pid>/stat: without a
//   device (the program searching) and connected with "Главная" open (the status poll once a
//   second, radio reports every 3 s), three runs each at 115200; limit 1 % of a core.
// - memory after a full K4 read: the question is answered with Return, the read runs, and once the
//   simulator has heard no parameter request for 2 s the resident memory is read from
//   /proc/<pid>/status: VmRSS (median judged) and VmHWM, the peak (worst judged); limit 100 MiB.
// Timings are judged by their median.
#include "common/TempFolder.h"
#include "rig/BenchRig.h"
#include "rig/BenchTable.h"
#include "rig/ProcessFigures.h"
#include "rig/WindowWatch.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int runsPerRate = 5;
constexpr int cpuRuns = 3;
constexpr int cpuSeconds = 20;
constexpr double shownLimitMs = 2000;
constexpr double cpuLimitPercent = 1;
constexpr double memoryLimitMiB = 100;
constexpr int windowTimeoutMs = 15000;
constexpr int settleMs = 1000;
constexpr int readQuietMs = 2000;
const QString mainWindowTitle = QStringLiteral("Программатор Тернвелл");
const QString questionTitle = QStringLiteral("Вопрос");

double IdentifiedLimitMs(int baud) {
    return baud == 9600 ? 2200 : 3200;
}

double MsSince(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

void Pause(int ms) {
    WaitFor([] { return false; }, ms);
}

// The real program with its own working and temporary folders, so that neither its files nor
// its single-instance check meet another programmer's; closed the normal way when it goes.
class Programmer {
public:
    Programmer(const QString& folder, const QString& port) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.insert(QStringLiteral("TMPDIR"), folder);
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(folder);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        startedAt = Clock::now();
        process.start(QStringLiteral(KORVAN_BINARY_DIR "/programmer"),
                      {QStringLiteral("--port"), port});
        process.waitForStarted(5000);
    }
    ~Programmer() {
        process.terminate();
        if (!process.waitForFinished(5000))
            process.kill();
        process.waitForFinished(1000);
    }
    Programmer(const Programmer&) = delete;
    Programmer& operator=(const Programmer&) = delete;

    int64_t Pid() const { return process.processId(); }
    Clock::time_point StartedAt() const { return startedAt; }

private:
    QProcess process;
    Clock::time_point startedAt;
};

// The share of one core the process used over the seconds.
std::optional<double> CpuPercent(int64_t pid, int seconds) {
    const std::optional<double> before = ProcessorSeconds(pid);
    const Clock::time_point start = Clock::now();
    Pause(seconds * 1000);
    const std::optional<double> after = ProcessorSeconds(pid);
    if (!before || !after)
        return std::nullopt;
    return (*after - *before) / (MsSince(start, Clock::now()) / 1000) * 100;
}

int ParameterRequests(const QString& simulatorLog) {
    QFile file(simulatorLog);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return static_cast<int>(file.readAll().count("<-- \" #P"));
}

struct ReadEnd {
    int requests = 0;
    Clock::time_point lastRequestAt = Clock::now();
};

// Waits until the simulator has heard parameter requests and then none for a while.
ReadEnd WaitForReadEnd(const QString& simulatorLog) {
    ReadEnd end;
    WaitFor(
        [&] {
            const int requests = ParameterRequests(simulatorLog);
            if (requests != end.requests) {
                end.requests = requests;
                end.lastRequestAt = Clock::now();
            }
            return end.requests > 0 && MsSince(end.lastRequestAt, Clock::now()) >= readQuietMs;
        },
        120000);
    return end;
}

struct Figures {
    std::vector<double> shownMs;
    std::vector<double> identifiedMs[2]; // 115200, 9600
    std::vector<double> idleCpu;
    std::vector<double> connectedCpu;
    std::vector<double> residentMiB;
    std::vector<double> peakMiB;
    // Why a run stopped short, for the case it stopped at.
    std::string shownFailure;
    std::string identifiedFailure[2];
    std::string readFailure;
};

void Fail(std::string& failure, const std::string& why) {
    std::printf(", %s\n", why.c_str());
    failure = why;
}

// One program: started, left searching, plugged, identified, its configuration read.
void MeasureRun(WindowWatch& watch, int baud, int index, bool withCpu, Figures& figures) {
    const TempFolder folder;
    folder.CopyShippedData();
    const QString folderPath = QString::fromStdString(folder.Path().string());
    const QString link = folderPath + QStringLiteral("/ttyKORVAN");
    const Programmer programmer(folderPath, link);
    const std::optional<MappedWindow> shown =
        watch.WaitForWindow(programmer.Pid(), mainWindowTitle, windowTimeoutMs);
    if (!shown)
        return Fail(figures.shownFailure, "the main window was not shown");
    figures.shownMs.push_back(MsSince(programmer.StartedAt(), shown->mappedAt));
    std::printf("  %d baud, run %d: window shown after %.0f ms", baud, index + 1,
                figures.shownMs.back());

    Pause(settleMs);
    if (withCpu) {
        if (const std::optional<double> idle = CpuPercent(programmer.Pid(), cpuSeconds)) {
            figures.idleCpu.push_back(*idle);
            std::printf(", %.2f %% of a core without a device", *idle);
        }
    }

    const QString simulatorLog = folderPath + QStringLiteral("/korvan-sim.log");
    const Simulator simulator({QStringLiteral("--hw"), QStringLiteral("414"),
                               QStringLiteral("--baud"), QString::number(baud),
                               QStringLiteral("--radio-interval"), QStringLiteral("3000")},
                              simulatorLog);
    if (simulator.Path().isEmpty())
        return Fail(figures.identifiedFailure[baud == 9600], "korvan-sim did not start");
    Pause(index * 1000 / runsPerRate);
    std::filesystem::create_symlink(simulator.Path().toStdString(), link.toStdString());
    const Clock::time_point pluggedAt = Clock::now();
    const std::optional<MappedWindow> question =
        watch.WaitForWindow(programmer.Pid(), questionTitle, windowTimeoutMs);
    if (!question)
        return Fail(figures.identifiedFailure[baud == 9600], "the device was not identified");
    figures.identifiedMs[baud == 9600].push_back(MsSince(pluggedAt, question->mappedAt));
    std::printf(", identified %.0f ms after the plug", figures.identifiedMs[baud == 9600].back());

    if (!watch.PressReturn(question->window, windowTimeoutMs))
        return Fail(figures.readFailure, "the question did not get the keyboard focus");
    const Clock::time_point answeredAt = Clock::now();
    const ReadEnd read = WaitForReadEnd(simulatorLog);
    if (read.requests == 0)
        return Fail(figures.readFailure, "the configuration was not read");
    const std::optional<ResidentMemory> memory = MemoryOf(programmer.Pid());
    if (!memory)
        return Fail(figures.readFailure, "the program's memory could not be read");
    figures.residentMiB.push_back(memory->currentMiB);
    figures.peakMiB.push_back(memory->peakMiB);
    std::printf(", %d parameters read in %.1f s, VmRSS %.1f MiB, VmHWM %.1f MiB", read.requests,
                MsSince(answeredAt, read.lastRequestAt) / 1000, memory->currentMiB,
                memory->peakMiB);

    if (withCpu) {
        if (const std::optional<double> connected = CpuPercent(programmer.Pid(), cpuSeconds)) {
            figures.connectedCpu.push_back(*connected);
            std::printf(", %.2f %% of a core connected", *connected);
        }
    }
    std::printf("\n");
}

void Report(const Figures& figures, BenchTable& table) {
    table.AddLimit("start to main window shown", Unit::Milliseconds, figures.shownMs, shownLimitMs,
                   Judged::Median, figures.shownFailure);
    for (const int baud : {115200, 9600})
        table.AddLimit("plug to device identified, K4 at " + std::to_string(baud) + " baud",
                       Unit::Milliseconds, figures.identifiedMs[baud == 9600],
                       IdentifiedLimitMs(baud), Judged::Median,
                       figures.identifiedFailure[baud == 9600]);
    table.AddLimit("CPU share over 20 s without a device", Unit::PercentOfCore, figures.idleCpu,
                   cpuLimitPercent, Judged::Median);
    table.AddLimit("CPU share over 20 s connected, \"Главная\" open", Unit::PercentOfCore,
                   figures.connectedCpu, cpuLimitPercent, Judged::Median);
    table.AddLimit("resident memory after a full K4 read (VmRSS)", Unit::Mebibytes,
                   figures.residentMiB, memoryLimitMiB, Judged::Median, figures.readFailure);
    table.AddLimit("peak resident memory after a full K4 read (VmHWM)", Unit::Mebibytes,
                   figures.peakMiB, memoryLimitMiB, Judged::Worst, figures.readFailure);
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication application(argc, argv);
    WindowWatch watch;
    if (!watch.Connected()) {
        std::printf("bench_window needs an X display without a window manager: run it under "
                    "xvfb-run -a\n");
        return 2;
    }
    Figures figures;
    for (const int baud : {115200, 9600})
        for (int index = 0; index < runsPerRate; ++index)
            MeasureRun(watch, baud, index, baud == 115200 && index < cpuRuns, figures);
    BenchTable table;
    Report(figures, table);
    return table.Finish();
}
