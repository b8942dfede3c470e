// Reading and writing the whole configuration of the largest device type against the real
// korvan-sim on a pseudo-terminal, through the real link, discovery and session, at 115200 and at
// 9600 baud, three runs each. The write sends every parameter and reads each one back after
// " #S15=1" to verify it. For each batch it prints the parameters, the frames written, the time,
// the pacing floor (the least time the write pacing allows for those frames), their ratio and the
// longest stall of the event loop. Each batch is judged by the median ratio (limit 1.05), and the
// longest stalls of every batch by their median (limit 30 ms); a batch that fails or a parameter
// that is not confirmed fails its case.
#include "common/TempFolder.h"
#include "config/ConfigurationTransfer.h"
#include "config/MessageSink.h"
#include "config/SettingsPages.h"
#include "link/PortDiscovery.h"
#include "link/WritePacer.h"
#include "qtsupport/QtText.h"
#include "rig/BenchRig.h"
#include "rig/BenchTable.h"
#include "rig/FrameRecorder.h"
#include "rig/SessionRig.h"
#include "session/CPort.h"
#include "session/DeviceSession.h"
#include "session/PortTimer.h"
#include "support/DeviceTypeTable.h"
#include "support/SimpleLog.h"
#include "ui/SettingsPagesSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTabWidget>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int connectTimeoutMs = 15000;
constexpr int runsPerRate = 3;

class CountedMessages : public MessageSink {
public:
    void ShowError(const QString& text, const QString&) override {
        if (count++ == 0)
            std::printf("  first message: %s\n", text.toUtf8().constData());
    }
    int count = 0;
};

// The non-window parts of the program around one device: discovery, session, port timer, hidden
// settings pages and the configuration transfer.
struct Program {
    Program(const QString& simulatorPath, SimpleLog& log)
        : rig(simulatorPath, recorder), tabs(FixedPages()),
          pages(tabs.get(), &window, log, messages, SettingsPagesHooksFor(rig.session)),
          transfer(rig.session, pages, messages, log) {}

    // The session ends while the pages that follow it are still there.
    ~Program() { rig.session.Shutdown(); }

    static std::unique_ptr<QTabWidget> FixedPages() {
        auto tabs = std::make_unique<QTabWidget>();
        tabs->addTab(new QLabel(QStringLiteral("main")), QStringLiteral("Главная"));
        tabs->addTab(new QWidget, QStringLiteral("Радиоустройства"));
        tabs->setTabVisible(1, false);
        return tabs;
    }

    FrameRecorder recorder;
    SessionRig rig;
    QWidget window;
    std::unique_ptr<QTabWidget> tabs;
    CountedMessages messages;
    SettingsPages pages;
    ConfigurationTransfer transfer;
};

struct BatchFigures {
    bool finished = false;
    int32_t errors = 0;
    int frames = 0;
    double elapsedMs = 0;
    double floorMs = 0;
    double lastFrameMs = 0;
    double longestStallMs = 0;
};

BatchFigures TimeBatch(Program& program, const std::function<void()>& start, int timeoutMs) {
    BatchFigures figures;
    StallMeter stalls;
    QElapsedTimer clock;
    const QMetaObject::Connection done = QObject::connect(
        &program.rig.session, &DeviceSession::BatchFinished, [&](int32_t errorCount) {
            figures.elapsedMs = clock.nsecsElapsed() / 1e6;
            figures.errors = errorCount;
            figures.finished = true;
        });
    stalls.Start();
    program.recorder.Start();
    clock.start();
    start();
    WaitFor([&] { return figures.finished; }, timeoutMs);
    program.recorder.Stop();
    stalls.Stop();
    QObject::disconnect(done);
    figures.frames = program.recorder.Frames();
    figures.floorMs = program.recorder.FloorMs();
    figures.lastFrameMs = program.recorder.LastFrameMs();
    figures.longestStallMs = stalls.LongestMs();
    return figures;
}

// One batch of one run, on one line.
void PrintRun(const char* name, size_t parameters, const BatchFigures& figures) {
    std::printf(
        "    %s: %zu parameters, %d frames, %.0f ms, floor %.0f ms (the last frame's %.0f ms "
        "included, which the batch does not wait for), ratio %.3f, longest stall %.1f ms, "
        "unanswered %d%s\n",
        name, parameters, figures.frames, figures.elapsedMs, figures.floorMs, figures.lastFrameMs,
        figures.floorMs > 0 ? figures.elapsedMs / figures.floorMs : 0, figures.longestStallMs,
        figures.errors, figures.finished ? "" : ", did not finish");
}

// The runs of one batch as a case of the table; their stalls join the others.
void AddBatchCase(BenchTable& table, const std::string& name, const std::vector<BatchFigures>& runs,
                  bool verified, std::vector<double>& stallsMs) {
    std::vector<double> times;
    std::vector<double> floors;
    bool complete = runs.size() == static_cast<size_t>(runsPerRate);
    for (const BatchFigures& figures : runs) {
        times.push_back(figures.elapsedMs);
        floors.push_back(figures.floorMs);
        stallsMs.push_back(figures.longestStallMs);
        complete &= figures.finished && figures.errors == 0;
    }
    std::string failure;
    if (!complete)
        failure = "a run did not start, did not finish or had unanswered commands";
    else if (!verified)
        failure = "a parameter was not confirmed";
    table.AddFloor(name, times, floors, ratioLimit, failure);
}

// The device type whose pages hold the most parameters, built without a device.
int LargestDeviceType(SimpleLog& log) {
    QWidget window;
    const std::unique_ptr<QTabWidget> tabs = Program::FixedPages();
    CountedMessages messages;
    SettingsPages pages(tabs.get(), &window, log, messages, SettingsPagesHooks{});
    int largest = 1;
    size_t most = 0;
    for (int type = 1; type < deviceTypeCount; ++type) {
        pages.LoadInterface(type, false);
        const size_t count = pages.Parameters().Parameters().size();
        if (count > most) {
            most = count;
            largest = type;
        }
    }
    return largest;
}

struct RunFigures {
    BatchFigures read;
    BatchFigures write;
    size_t parameters = 0;
    bool verified = false; // every parameter written and confirmed by its read-back
};

// One device: its whole configuration read, then every parameter written back and verified.
std::optional<RunFigures> MeasureRun(int baud, int deviceType, SimpleLog& log) {
    const int hardwareCode = deviceTypeTable[deviceType].hardwareCode;
    const Simulator simulator({QStringLiteral("--hw"), QString::number(hardwareCode),
                               QStringLiteral("--baud"), QString::number(baud)});
    if (simulator.Path().isEmpty()) {
        std::printf("  korvan-sim did not start\n");
        return std::nullopt;
    }
    Program program(simulator.Path(), log);
    if (!program.rig.ConnectDevice(connectTimeoutMs)) {
        std::printf("  the device was not found and identified\n");
        return std::nullopt;
    }
    program.pages.LoadInterface(deviceType, false);
    RunFigures run;
    ParameterModel& model = program.pages.Parameters();
    run.parameters = model.Parameters().size();
    // Generous: half a second per parameter.
    const int timeoutMs = static_cast<int>(run.parameters) * 500 + 5000;
    run.read = TimeBatch(
        program, [&] { program.transfer.ReadConfiguration(); }, timeoutMs);

    // Every value the device reported is sent back, so every number field holds one.
    for (const auto& [number, parameter] : model.Parameters())
        model.SetModified(*model.FindParameter(number), true);
    std::optional<WriteReport> report;
    const QMetaObject::Connection checked =
        QObject::connect(&program.transfer, &ConfigurationTransfer::WriteChecked,
                         [&](const WriteReport& result) { report = result; });
    run.write = TimeBatch(
        program, [&] { program.transfer.WriteConfiguration(); }, timeoutMs);
    QObject::disconnect(checked);
    run.verified = report && static_cast<size_t>(report->written) == run.parameters &&
                   report->unconfirmed.empty();
    return run;
}

void MeasureAt(int baud, int deviceType, SimpleLog& log, BenchTable& table,
               std::vector<double>& stallsMs) {
    std::printf("%d baud, device type %d (hardware %d), %d runs\n", baud, deviceType,
                deviceTypeTable[deviceType].hardwareCode, runsPerRate);
    std::vector<BatchFigures> reads;
    std::vector<BatchFigures> writes;
    bool verified = true;
    size_t parameters = 0;
    for (int index = 0; index < runsPerRate; ++index) {
        const std::optional<RunFigures> run = MeasureRun(baud, deviceType, log);
        if (!run)
            break;
        std::printf("  run %d\n", index + 1);
        PrintRun("read", run->parameters, run->read);
        PrintRun("write and verification", run->parameters, run->write);
        std::printf("    every parameter written and confirmed: %s\n",
                    run->verified ? "yes" : "NO");
        verified &= run->verified;
        parameters = run->parameters;
        reads.push_back(run->read);
        writes.push_back(run->write);
    }
    const std::u16string_view typeName = deviceTypeTable[deviceType].name;
    const std::string device = QString::fromUtf16(typeName.data(), typeName.size()).toStdString() +
                               ", " + std::to_string(baud) + " baud (" +
                               std::to_string(parameters) + " parameters)";
    AddBatchCase(table, "full configuration read, " + device, reads, true, stallsMs);
    AddBatchCase(table, "full configuration write and verification, " + device, writes, verified,
                 stallsMs);
}

} // namespace

int main(int argc, char** argv) {
    PreferOffscreenPlatform();
    QApplication application(argc, argv);
    TempFolder folder;
    folder.CopyShippedData();
    SimpleLog log;
    const int deviceType = LargestDeviceType(log);
    BenchTable table;
    std::vector<double> stallsMs;
    for (const int baud : {115200, 9600})
        MeasureAt(baud, deviceType, log, table, stallsMs);
    table.AddLimit("longest event-loop stall of a read or write run", Unit::Milliseconds, stallsMs,
                   stallLimitMs, Judged::Median);
    return table.Finish();
}
