/*
 * Wraps the program's port opener so that every write to the simulator's line is reported to a
 * WriteRecorder together with the line's current rate. It also provides a 1 ms timer that keeps
 * the longest gap between its firings, a wait that keeps the event loop turning, and the
 * korvan-sim process. The simulator's pseudo-terminal path is taken from its first stdout line.
 * That path is the value RecordingOpener compares opened paths against.
 */
#include "BenchRig.h"

#include <QCoreApplication>
#include <QtGlobal>

#include <QEventLoop>
#include <QFile>
#include <cstdio>

#include <algorithm>
#include <utility>

namespace {

// The real line, with every write reported to the recorder together with the line's rate.
class RecordingLine : public SerialLine {
public:
    RecordingLine(std::unique_ptr<SerialLine> line, WriteRecorder& recorder)
        : line(std::move(line)), recorder(recorder) {}

    void SetHandlers(InputHandler onInput, GoneHandler onGone) override {
        line->SetHandlers(std::move(onInput), std::move(onGone));
    }
    bool IsUsable() const override { return line->IsUsable(); }
    // SetMode and SetBaudRate both remember the rate, so each write is reported with the rate set
    // last; before either is called, writes report 0.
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
    // The recorder hears of the bytes before they reach the real line.
    void Write(const uint8_t* bytes, size_t count) override {
        recorder.Written(bytes, count, baud);
        line->Write(bytes, count);
    }
    uint32_t Close() override { return line->Close(); }

private:
    std::unique_ptr<SerialLine> line;
    WriteRecorder& recorder;
    int baud = 0;
};

} // namespace

PortOpener RecordingOpener(const TString& simulatorPath, WriteRecorder& recorder) {
    return [simulatorPath, &recorder, open = QtPortOpener()](
               const TString& path, uint32_t& errorCode) -> std::unique_ptr<SerialLine> {
        std::unique_ptr<SerialLine> line = open(path, errorCode);
        // Failed opens (null) and lines to any other path are returned as the inner opener made
        // them, with its errorCode untouched.
        if (!line || !(path == simulatorPath))
            return line;
        return std::make_unique<RecordingLine>(std::move(line), recorder);
    };
}

StallMeter::StallMeter() {
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [this] { Fired(); });
}

void StallMeter::Start() {
    longestMs = 0;
    clock.start();
    timer.start();
}

void StallMeter::Fired() {
    // Each firing keeps the gap since the previous firing or Start, in ms: 12,000,000 ns elapsed
    // gives 12 ms. The restart makes the next gap count from now.
    longestMs = std::max(longestMs, clock.nsecsElapsed() / 1e6);
    clock.restart();
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(5);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    // Checking first means a condition that already holds returns at once without running the
    // loop; the return re-evaluates, so a timeout still reports the true state.
    if (!done())
        loop.exec();
    return done();
}

Simulator::Simulator(const QStringList& arguments, const QString& logFile) : logFile(logFile) {
    process.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/../korvan-sim"));
    // The radio peripherals stay quiet: their lines are no part of what is measured.
    process.setArguments(QStringList{QStringLiteral("--radio-interval"), QStringLiteral("0")} +
                         arguments);
    // A file, not a pipe: reading a pipe would cost the measured event loop time.
    process.setStandardErrorFile(logFile.isEmpty() ? QProcess::nullDevice() : logFile);
    process.start();
    if (!process.waitForStarted(5000))
        return;
    // Waits up to 5 s per read for a whole stdout line; if none comes, readLine yields nothing and
    // path stays empty.
    while (!process.canReadLine() && process.waitForReadyRead(5000)) {
    }
    const QString line = QString::fromLocal8Bit(process.readLine()).trimmed();
    // "port: " is six characters, so the rest of the line is the path.
    if (line.startsWith(QStringLiteral("port: ")))
        path = line.mid(6);
}

Simulator::~Simulator() {
    Stop();
}

void Simulator::Stop() {
    // Returns early once stopped, so StopAndReadLog followed by the destructor stops the process
    // only once.
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
}

QString Simulator::StopAndReadLog() {
    Stop();
    QFile file(logFile);
    if (logFile.isEmpty() || !file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLocal8Bit(file.readAll());
}

void PreferOffscreenPlatform() {
    // Only fills in an unset or empty variable, so a platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}
