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
#include "session/CPort.h"
#include "session/DeviceSession.h"
#include "session/PortTimer.h"
#include "support/DeviceTypeTable.h"
#include "support/SimpleLog.h"
#include "ui/SettingsPagesSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QProcess>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

constexpr double ratioLimit = 1.05;
constexpr double stallLimitMs = 30;
constexpr int connectTimeoutMs = 15000;

// What was written to the device's line while recording: frames and the least time the pacing
// allows for them, length × 10000 / baud + 10 ms each, at the rate the line had at that moment.
class FrameRecorder {
public:
    void Start() {
        recording = true;
        frames = 0;
        floorMs = 0;
    }
    void Stop() { recording = false; }
    void Written(size_t count, int baud) {
        if (!recording)
            return;
        ++frames;
        floorMs += static_cast<double>(count * 10000 / static_cast<size_t>(baud) + 10);
    }
    int Frames() const { return frames; }
    double FloorMs() const { return floorMs; }

private:
    bool recording = false;
    int frames = 0;
    double floorMs = 0;
};

// The real line, with every write reported to the recorder together with the line's rate.
class RecordingLine : public SerialLine {
public:
    RecordingLine(std::unique_ptr<SerialLine> line, FrameRecorder& recorder)
        : line(std::move(line)), recorder(recorder) {}

    void SetHandlers(InputHandler onInput, GoneHandler onGone) override {
        line->SetHandlers(std::move(onInput), std::move(onGone));
    }
    bool IsUsable() const override { return line->IsUsable(); }
    uint32_t SetMode(int rate, int stopBitsCode) override {
        baud = rate;
        return line->SetMode(rate, stopBitsCode);
    }
    uint32_t SetControlLines() override { return line->SetControlLines(); }
    uint32_t SetBufferSizes(int bytes) override { return line->SetBufferSizes(bytes); }
    uint32_t SetBaudRate(int rate) override {
        baud = rate;
        return line->SetBaudRate(rate);
    }
    size_t BytesWaiting() override { return line->BytesWaiting(); }
    size_t Read(uint8_t* into, size_t most) override { return line->Read(into, most); }
    void Write(const uint8_t* bytes, size_t count) override {
        recorder.Written(count, baud);
        line->Write(bytes, count);
    }
    uint32_t Close() override { return line->Close(); }

private:
    std::unique_ptr<SerialLine> line;
    FrameRecorder& recorder;
    int baud = 0;
};

// The program's opener; the simulator's line is wrapped for recording.
PortOpener RecordingOpener(const TString& simulatorPath, FrameRecorder& recorder) {
    return [simulatorPath, &recorder, open = QtPortOpener()](
               const TString& path, uint32_t& errorCode) -> std::unique_ptr<SerialLine> {
        std::unique_ptr<SerialLine> line = open(path, errorCode);
        if (!line || !(path == simulatorPath))
            return line;
        return std::make_unique<RecordingLine>(std::move(line), recorder);
    };
}

// The longest gap between firings of a 1 ms timer: how long the event loop was blocked.
class StallMeter {
public:
    StallMeter() {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [this] { Fired(); });
    }
    void Start() {
        longestMs = 0;
        clock.start();
        timer.start();
    }
    void Stop() { timer.stop(); }
    double LongestMs() const { return longestMs; }

private:
    void Fired() {
        longestMs = std::max(longestMs, clock.nsecsElapsed() / 1e6);
        clock.restart();
    }

    QTimer timer;
    QElapsedTimer clock;
    double longestMs = 0;
};

class CountedMessages : public MessageSink {
public:
    void ShowError(const QString& text, const QString&) override {
        if (count++ == 0)
            std::printf("  first message: %s\n", text.toUtf8().constData());
    }
    int count = 0;
};

// Runs the event loop until done() holds or the time is up; returns done().
bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(5);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    return done();
}

// korvan-sim on a pseudo-terminal, answering only at one rate; its traffic log is discarded.
class Simulator {
public:
    Simulator(int hardwareCode, int baud) {
        // The simulator is built beside the bench folder of the build.
        process.setProgram(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../korvan-sim"));
        process.setArguments({QStringLiteral("--hw"), QString::number(hardwareCode),
                              QStringLiteral("--baud"), QString::number(baud)});
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start();
        if (!process.waitForStarted(5000))
            return;
        while (!process.canReadLine() && process.waitForReadyRead(5000)) {
        }
        const QString line = QString::fromLocal8Bit(process.readLine()).trimmed();
        if (line.startsWith(QStringLiteral("port: ")))
            path = line.mid(6);
    }
    ~Simulator() {
        process.terminate();
        if (!process.waitForFinished(5000))
            process.kill();
    }
    const QString& Path() const { return path; }

private:
    QProcess process;
    QString path;
};

// The non-window parts of the program around one device: discovery, session, port timer, hidden
// settings pages and the configuration transfer.
struct Program {
    Program(const QString& simulatorPath, SimpleLog& log)
        : enumerator({ToTString(simulatorPath)}),
          discovery(enumerator, RecordingOpener(ToTString(simulatorPath), recorder),
                    [this](std::unique_ptr<SerialLine> line, const TString& portName,
                           const TString& friendlyName) -> std::unique_ptr<ComPort> {
                        return std::make_unique<CPort>(std::move(line), portName, friendlyName,
                                                       session, WritePacer::Shared());
                    }),
          session(discovery), portTimer(session, discovery, WritePacer::Shared().TimeSource()),
          tabs(FixedPages()),
          pages(tabs.get(), &window, log, messages, SettingsPagesHooksFor(session)),
          transfer(session, pages, messages, log) {}

    ~Program() {
        session.Shutdown();
        discovery.DestroyAll();
        session.DestroyEndedLinks();
    }

    static std::unique_ptr<QTabWidget> FixedPages() {
        auto tabs = std::make_unique<QTabWidget>();
        tabs->addTab(new QLabel(QStringLiteral("main")), QStringLiteral("Главная"));
        tabs->addTab(new QWidget, QStringLiteral("Радиоустройства"));
        tabs->setTabVisible(1, false);
        return tabs;
    }

    FrameRecorder recorder;
    SystemPortEnumerator enumerator;
    PortDiscovery discovery;
    DeviceSession session;
    PortTimer portTimer;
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
    double longestStallMs = 0;
};

BatchFigures TimeBatch(Program& program, const std::function<void()>& start, int timeoutMs) {
    BatchFigures figures;
    StallMeter stalls;
    QElapsedTimer clock;
    const QMetaObject::Connection done =
        QObject::connect(&program.session, &DeviceSession::BatchFinished, [&](int32_t errorCount) {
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
    figures.longestStallMs = stalls.LongestMs();
    return figures;
}

bool Report(const char* name, size_t parameters, const BatchFigures& figures) {
    std::printf("  %s: %zu parameters, %d frames, %.0f ms, floor %.0f ms\n", name, parameters,
                figures.frames, figures.elapsedMs, figures.floorMs);
    if (!figures.finished) {
        std::printf("    did not finish\n");
        return false;
    }
    const double ratio = figures.floorMs > 0 ? figures.elapsedMs / figures.floorMs : 0;
    const bool ratioOk = ratio <= ratioLimit;
    const bool stallOk = figures.longestStallMs < stallLimitMs;
    const bool errorsOk = figures.errors == 0;
    std::printf("    ratio %.3f (limit %.2f) %s\n", ratio, ratioLimit, ratioOk ? "ok" : "OVER");
    std::printf("    longest stall %.1f ms (limit %.0f ms) %s\n", figures.longestStallMs,
                stallLimitMs, stallOk ? "ok" : "OVER");
    std::printf("    unanswered commands %d %s\n", figures.errors, errorsOk ? "ok" : "FAILED");
    return ratioOk && stallOk && errorsOk;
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

bool Connect(Program& program) {
    const bool identified = WaitFor(
        [&] { return program.session.ActivePort() && !program.session.VersionLine().IsEmpty(); },
        connectTimeoutMs);
    if (!identified)
        return false;
    // The status poll asks only while the main page is shown; a batch runs from a settings page.
    program.session.SetStatusPollEnabled(false);
    WaitFor([] { return false; }, 300);
    return program.session.ActivePort() != nullptr;
}

bool MeasureAt(int baud, int deviceType, SimpleLog& log) {
    const int hardwareCode = deviceTypeTable[deviceType].hardwareCode;
    std::printf("%d baud, device type %d (hardware %d)\n", baud, deviceType, hardwareCode);
    const Simulator simulator(hardwareCode, baud);
    if (simulator.Path().isEmpty()) {
        std::printf("  korvan-sim did not start\n");
        return false;
    }
    Program program(simulator.Path(), log);
    if (!Connect(program)) {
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
    withinLimits &= Report("write", parameters,
                           TimeBatch(
                               program, [&] { program.transfer.WriteConfiguration(); }, timeoutMs));
    // The simulator starts every parameter at "0", below the lower limit of some fields.
    if (program.messages.count > 0)
        std::printf("  %d field messages recorded (not a target)\n", program.messages.count);
    return withinLimits;
}

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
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
