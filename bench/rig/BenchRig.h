#pragma once
// What the benchmarks against korvan-sim share: the simulator on a pseudo-terminal, the program's
// port opener with every write to the simulator's line reported, an event-loop stall probe and a
// wait that keeps the event loop running.
#include "link/PortDiscovery.h"
#include "link/SerialLine.h"
#include "support/TString.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Told of every write to the simulator's line, with the rate the line had.
class WriteRecorder {
public:
    virtual ~WriteRecorder() = default;
    virtual void Written(const uint8_t* bytes, size_t count, int baud) = 0;
};

// The program's opener; the simulator's line is wrapped so that its writes reach the recorder.
PortOpener RecordingOpener(const TString& simulatorPath, WriteRecorder& recorder);

// The longest gap between firings of a 1 ms timer: how long the event loop was blocked.
class StallMeter {
public:
    StallMeter();
    void Start();
    void Stop() { timer.stop(); }
    double LongestMs() const { return longestMs; }

private:
    void Fired();

    QTimer timer;
    QElapsedTimer clock;
    double longestMs = 0;
};

// Runs the event loop until done() holds or the time is up; returns done().
bool WaitFor(const std::function<bool()>& done, int timeoutMs);

// The limits the benchmarks against korvan-sim are judged by: the time's ratio to the floor the
// write pacing allows, and the longest stall of the event loop.
inline constexpr double ratioLimit = 1.05;
inline constexpr double stallLimitMs = 30;

// Benchmarks need no display unless one is asked for; call before the application is made.
void PreferOffscreenPlatform();

// korvan-sim, built beside the bench folder, on a pseudo-terminal with the given arguments. Its
// traffic log goes to logFile (discarded when empty), read back with Log() once it has stopped.
class Simulator {
public:
    explicit Simulator(const QStringList& arguments, const QString& logFile = QString());
    ~Simulator();
    // Empty when it did not start.
    const QString& Path() const { return path; }
    // Stops the simulator and returns its traffic log.
    QString StopAndReadLog();

private:
    void Stop();

    QProcess process;
    QString path;
    QString logFile;
};
