// The command line's "--write" of a full K4 settings file (the factory file of the K4, every
// parameter) against korvan-sim on a pseudo-terminal at 115200 baud, and comparing the pages with
// the device. Five runs each (three of the real program); median and worst.
//
// --write is timed from the start of the job's run to its exit, through the same headless program
// that "programmer --write" runs, with every frame on the line recorded. It is judged against
// 1.05 × (the pacing floor of the write and its verification) + the identification allowance:
// discovery probes once a second at 9600 and 115200 in turn, so the device that answers only at
// 115200 may need two passes (2000 ms), the status poll then asks " ver" and " #S54?" at its next
// second (1000 ms), and their two exchanges take some tens of milliseconds; the allowance is
// 3100 ms. The real program is also timed from its start to its exit.
//
// Comparing with the device reads every parameter into a copy and compares it with the pages;
// judged against 1.05 × the pacing floor of its reads, beside the plain read for reference.
// Every case is judged by its median; a run that fails fails its case.
#include "common/TempFolder.h"
#include "files/SettingsComparison.h"
#include "jobs/CommandLineRun.h"
#include "jobs/HeadlessDevice.h"
#include "link/WritePacer.h"
#include "qtsupport/QtText.h"
#include "rig/BenchRig.h"
#include "rig/BenchTable.h"
#include "rig/FrameRecorder.h"
#include "session/DeviceSession.h"
#include "support/SimpleLog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr int runs = 5;
constexpr size_t programRuns = 3;
constexpr double identificationAllowanceMs = 3100;
constexpr int timeoutMs = 120000;
const QString k4File = QStringLiteral("Configs/414.set");

QStringList SimulatorArguments() {
    return {QStringLiteral("--hw"), QStringLiteral("414"), QStringLiteral("--baud"),
            QStringLiteral("115200")};
}

struct WriteRun {
    bool done = false;
    double totalMs = 0;
    double identifiedMs = 0;
    double floorMs = 0;
    int frames = 0;
};

WriteRun MeasureWrite(SimpleLog& log) {
    WriteRun figures;
    const Simulator simulator(SimulatorArguments());
    FrameRecorder recorder;
    SystemPortEnumerator ports({ToTString(simulator.Path())});
    WritePacer& pacer = WritePacer::Shared();
    HeadlessDevice device(ports, RecordingOpener(ToTString(simulator.Path()), recorder), pacer,
                          log);
    CommandLineRun run(device, pacer.TimeSource(), {JobRequest::Kind::Write, ToTString(k4File), 30},
                       [](const QString&) {});
    QElapsedTimer clock;
    QObject::connect(&device, &HeadlessDevice::DeviceIdentified, [&] {
        figures.identifiedMs = clock.nsecsElapsed() / 1e6;
        recorder.Start();
    });
    QObject::connect(&run, &CommandLineRun::Exited, [&](int code) { figures.done = code == 0; });
    clock.start();
    run.Start();
    WaitFor([&] { return run.Over(); }, timeoutMs);
    figures.totalMs = clock.nsecsElapsed() / 1e6;
    recorder.Stop();
    figures.floorMs = recorder.FloorMs();
    figures.frames = recorder.Frames();
    return figures;
}

// The real program, from its start to its exit.
std::optional<double> MeasureProgram() {
    const Simulator simulator(SimulatorArguments());
    QProcess programmer;
    QElapsedTimer clock;
    clock.start();
    programmer.start(
        QStringLiteral(KORVAN_BINARY_DIR "/programmer"),
        {QStringLiteral("--port"), simulator.Path(), QStringLiteral("--write"), k4File});
    if (!programmer.waitForFinished(timeoutMs) || programmer.exitCode() != 0)
        return std::nullopt;
    return clock.nsecsElapsed() / 1e6;
}

struct CompareRun {
    bool done = false;
    double readMs = 0;
    double readFloorMs = 0;
    double compareMs = 0;
    double compareFloorMs = 0;
};

// Runs what start begins until it sets its flag; the time, 0 when it did not finish.
double TimeRead(FrameRecorder& recorder, const std::function<void(bool& finished)>& start,
                double& floorMs) {
    QElapsedTimer clock;
    bool finished = false;
    recorder.Start();
    clock.start();
    start(finished);
    WaitFor([&] { return finished; }, timeoutMs);
    const double elapsed = clock.nsecsElapsed() / 1e6;
    recorder.Stop();
    floorMs = recorder.FloorMs();
    return finished ? elapsed : 0;
}

CompareRun MeasureCompare(SimpleLog& log) {
    CompareRun figures;
    const Simulator simulator(SimulatorArguments());
    FrameRecorder recorder;
    SystemPortEnumerator ports({ToTString(simulator.Path())});
    HeadlessDevice device(ports, RecordingOpener(ToTString(simulator.Path()), recorder),
                          WritePacer::Shared(), log);
    if (!WaitFor([&] { return device.Identified(); }, 20000))
        return figures;
    WaitFor([] { return false; }, 300);
    QMetaObject::Connection readDone;
    figures.readMs = TimeRead(
        recorder,
        [&](bool& finished) {
            readDone = QObject::connect(&device.Session(), &DeviceSession::BatchFinished,
                                        [&finished] { finished = true; });
            device.Context().transfer.ReadConfiguration();
        },
        figures.readFloorMs);
    QObject::disconnect(readDone);
    size_t differences = 1;
    figures.compareMs = TimeRead(
        recorder,
        [&](bool& finished) {
            device.Context().transfer.ReadCopy([&](const std::map<int32_t, TString>& texts, bool) {
                differences =
                    CompareWithDevice(device.Pages().Parameters(), texts).differences.size();
                finished = true;
            });
        },
        figures.compareFloorMs);
    figures.done = figures.readMs > 0 && figures.compareMs > 0 && differences == 0;
    if (differences != 0)
        std::printf("  %zu parameters differ after a read\n", differences);
    return figures;
}

void ReportWrites(SimpleLog& log, BenchTable& table) {
    std::vector<double> totals;
    std::vector<double> ratios;
    std::vector<double> identifications;
    double floorMs = 0;
    bool allDone = true;
    for (int index = 0; index < runs; ++index) {
        const WriteRun run = MeasureWrite(log);
        const double ratio = (run.totalMs - run.identifiedMs) / run.floorMs;
        std::printf("  run %d: %.0f ms to exit, identified after %.0f ms, job %.0f ms, %d frames, "
                    "floor %.0f ms, job ratio %.3f%s\n",
                    index + 1, run.totalMs, run.identifiedMs, run.totalMs - run.identifiedMs,
                    run.frames, run.floorMs, ratio, run.done ? "" : ", FAILED");
        totals.push_back(run.totalMs);
        ratios.push_back(ratio);
        identifications.push_back(run.identifiedMs);
        floorMs = std::max(floorMs, run.floorMs);
        allDone &= run.done;
    }
    const double limitMs = ratioLimit * floorMs + identificationAllowanceMs;
    std::printf("  limit 1.05 × %.0f + %.0f = %.0f ms; identification median %.0f ms, worst %.0f "
                "ms (allowance %.0f ms); job ratio to its floor median %.3f, worst %.3f\n",
                floorMs, identificationAllowanceMs, limitMs, Median(identifications),
                Worst(identifications), identificationAllowanceMs, Median(ratios), Worst(ratios));
    table.AddLimit("--write of the full K4 file, 115200 baud, start to exit (the job in-process)",
                   Unit::Milliseconds, totals, limitMs, Judged::Median,
                   allDone ? "" : "a run did not finish with 0");
    std::vector<double> programs;
    for (size_t index = 0; index < programRuns; ++index)
        if (const std::optional<double> elapsed = MeasureProgram())
            programs.push_back(*elapsed);
    table.AddLimit("programmer --write of the full K4 file, 115200 baud, start to exit",
                   Unit::Milliseconds, programs, limitMs, Judged::Median,
                   programs.size() == programRuns ? "" : "a run did not finish with 0");
}

void ReportCompares(SimpleLog& log, BenchTable& table) {
    std::vector<double> times;
    std::vector<double> floors;
    bool allDone = true;
    for (int index = 0; index < runs; ++index) {
        const CompareRun run = MeasureCompare(log);
        std::printf("  run %d: read %.0f ms (floor %.0f ms, ratio %.3f); compare %.0f ms (floor "
                    "%.0f ms, ratio %.3f)%s\n",
                    index + 1, run.readMs, run.readFloorMs, run.readMs / run.readFloorMs,
                    run.compareMs, run.compareFloorMs, run.compareMs / run.compareFloorMs,
                    run.done ? "" : ", FAILED");
        times.push_back(run.compareMs);
        floors.push_back(run.compareFloorMs);
        allDone &= run.done;
    }
    table.AddFloor("K4 pages compared with the device, 115200 baud", times, floors, ratioLimit,
                   allDone ? "" : "a run did not finish or found differences after a read");
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    PreferOffscreenPlatform();
    QApplication application(argc, argv);
    TempFolder folder;
    folder.CopyShippedData();
    SimpleLog log;
    BenchTable table;
    std::printf("--write of %s to a K4 at 115200 baud\n", k4File.toUtf8().constData());
    ReportWrites(log, table);
    std::printf("comparing the pages of a K4 with the device at 115200 baud\n");
    ReportCompares(log, table);
    return table.Finish();
}
