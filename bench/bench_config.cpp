// Reading and writing the whole configuration of the largest device type against the real
// korvan-sim on a pseudo-terminal, through the real link, discovery and session, at 115200 and at
// 9600 baud. For each batch it prints the parameters, the frames written, the time, the pacing
// floor (the least time the write pacing allows for those frames), their ratio (limit 1.05) and
// the longest stall of the event loop (limit 30 ms). Exits with 1 when a figure is over its limit
// or a batch fails.
#include "common/TempFolder.h"
#include "config/ConfigurationTransfer.h"
#include "config/MessageSink.h"
#include "config/SettingsPages.h"
#include "link/PortDiscovery.h"
#include "link/WritePacer.h"
#include "qtsupport/QtText.h"
#include "rig/BenchRig.h"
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

namespace {

constexpr int connectTimeoutMs = 15000;

// What was written to the device's line while recording: frames and the least time the pacing
// allows for them, length × 10000 / baud + 10 ms each, at the rate the line had at that moment.
class FrameRecorder : public WriteRecorder {
public:
    void Start() {
        recording = true;
        frames = 0;
        floorMs = 0;
    }
    void Stop() { recording = false; }
    void Written(const uint8_t*, size_t count, int baud) override {
        if (!recording)
            return;
        ++frames;
        lastFrameMs = static_cast<double>(count * 10000 / static_cast<size_t>(baud) + 10);
        floorMs += lastFrameMs;
    }
    int Frames() const { return frames; }
    double FloorMs() const { return floorMs; }
    double LastFrameMs() const { return lastFrameMs; }

private:
    bool recording = false;
    int frames = 0;
    double floorMs = 0;
    double lastFrameMs = 0;
};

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

bool Report(const char* name, size_t parameters, const BatchFigures& figures) {
    std::printf("  %s: %zu parameters, %d frames, %.0f ms, floor %.0f ms\n", name, parameters,
                figures.frames, figures.elapsedMs, figures.floorMs);
    // The batch ends with the last reply, so a ratio a little under 1 is the exact pacing.
    std::printf("    floor: every frame's pacing, the last frame's %.0f ms too, which the batch "
                "does not wait for\n",
                figures.lastFrameMs);
    if (!figures.finished) {
        std::printf("    did not finish\n");
        return false;
    }
    const bool timingOk = ReportTiming(figures.elapsedMs, figures.floorMs, figures.longestStallMs);
    const bool errorsOk = figures.errors == 0;
    std::printf("    unanswered commands %d %s\n", figures.errors, errorsOk ? "ok" : "FAILED");
    return timingOk && errorsOk;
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

bool MeasureAt(int baud, int deviceType, SimpleLog& log) {
    const int hardwareCode = deviceTypeTable[deviceType].hardwareCode;
    std::printf("%d baud, device type %d (hardware %d)\n", baud, deviceType, hardwareCode);
    const Simulator simulator({QStringLiteral("--hw"), QString::number(hardwareCode),
                               QStringLiteral("--baud"), QString::number(baud)});
    if (simulator.Path().isEmpty()) {
        std::printf("  korvan-sim did not start\n");
        return false;
    }
    Program program(simulator.Path(), log);
    if (!program.rig.ConnectDevice(connectTimeoutMs)) {
        std::printf("  the device was not found and identified\n");
        return false;
    }
    program.pages.LoadInterface(deviceType, false);
    const size_t parameters = program.pages.Parameters().Parameters().size();
    // Generous: a quarter of a second per parameter.
    const int timeoutMs = static_cast<int>(parameters) * 250 + 5000;

    bool withinLimits =
        Report("read", parameters,
               TimeBatch(
                   program, [&] { program.transfer.ReadConfiguration(); }, timeoutMs));
    // Right after a build every parameter counts as modified.
    program.pages.LoadInterface(deviceType, false);
    // The replaced pages are deleted from the event loop; a user does not write in that moment.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    withinLimits &= Report("write", parameters,
                           TimeBatch(
                               program, [&] { program.transfer.WriteConfiguration(); }, timeoutMs));
    // Field checks that fail on the way are counted, not judged: no part of what is measured.
    if (program.messages.count > 0)
        std::printf("  %d field messages recorded (not a target)\n", program.messages.count);
    return withinLimits;
}

} // namespace

int main(int argc, char** argv) {
    PreferOffscreenPlatform();
    QApplication application(argc, argv);
    TempFolder folder;
    folder.CopyShippedData();
    SimpleLog log;
    const int deviceType = LargestDeviceType(log);
    bool withinLimits = true;
    for (const int baud : {115200, 9600})
        withinLimits &= MeasureAt(baud, deviceType, log);
    return withinLimits ? 0 : 1;
}
