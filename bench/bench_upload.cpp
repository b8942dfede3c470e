// Uploads through the boot loaders of korvan-sim on a pseudo-terminal, through the real link,
// discovery and session at 115200 baud: a 256 KiB firmware by the block protocol (hardware 401,
// and hardware 350 with the firmware as hexadecimal text), the same by the request protocol
// (hardware 100, hexadecimal text) and a 64 KiB profile by the prompt protocol (hardware 50).
// Each case runs five times; for each run it prints the bytes and blocks sent, the time from the
// start to the end message, the floor that the write pacing and the protocol's own waits allow,
// their ratio and the longest stall of the event loop, and checks that the simulator received the
// image the file prepares to. The host loses its CPUs for tens of milliseconds now and then, so a
// case is judged by the median ratio (limit 1.03), the worst ratio (limit 1.10) and the longest
// stall of the median run (limit 30 ms). Exits with 1 when a figure is over its limit or an
// upload fails.
#include "common/TempFolder.h"
#include "link/LinkFrame.h"
#include "link/WritePacer.h"
#include "qtsupport/QtText.h"
#include "rig/BenchRig.h"
#include "rig/SessionRig.h"
#include "session/CPort.h"
#include "session/DeviceSession.h"
#include "session/PortTimer.h"
#include "upload/Upload.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <iterator>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

constexpr int baud = 115200;
constexpr int connectTimeoutMs = 15000;
constexpr int uploadTimeoutMs = 300000;
// The block protocol's wait between the last answer and the final command.
constexpr double finalCommandDelayMs = 100;
constexpr size_t firmwareBytes = 256 * 1024;
constexpr size_t profileBytes = 64 * 1024;
constexpr int runsPerCase = 5;
constexpr double medianRatioLimit = 1.03;
constexpr double worstRatioLimit = 1.10;

enum class Protocol { Blocks, Prompt };

struct UploadCase {
    const char* title;
    int hardwareVersion;
    UploadKind kind;
    Protocol protocol;
    std::vector<uint8_t> file;          // as the user picks it
    std::vector<uint8_t> expectedImage; // what the device must end up with
    const char* imageKind;              // as the simulator names it
    const char* successMessage;
};

// Deterministic bytes that do not compress into a pattern the link could favour.
std::vector<uint8_t> PseudoRandomBytes(size_t count, uint32_t seed) {
    std::vector<uint8_t> bytes(count);
    for (uint8_t& byte : bytes) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(seed >> 24);
    }
    return bytes;
}

std::vector<uint8_t> HexText(const std::vector<uint8_t>& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::vector<uint8_t> text;
    text.reserve(bytes.size() * 2);
    for (const uint8_t byte : bytes) {
        text.push_back(static_cast<uint8_t>(digits[byte >> 4]));
        text.push_back(static_cast<uint8_t>(digits[byte & 0x0F]));
    }
    return text;
}

// The newer boot loaders take the type and the file's size ahead of the file.
std::vector<uint8_t> WithFirmwareHeader(const std::vector<uint8_t>& file) {
    const auto size = static_cast<uint32_t>(file.size());
    std::vector<uint8_t> image{0x02, static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8),
                               static_cast<uint8_t>(size >> 16), static_cast<uint8_t>(size >> 24)};
    image.insert(image.end(), file.begin(), file.end());
    return image;
}

// A profile file starts with its NUL-terminated name.
std::vector<uint8_t> ProfileFile() {
    const std::string name = "bench.evc";
    std::vector<uint8_t> file(name.begin(), name.end());
    file.push_back(0);
    const std::vector<uint8_t> body = PseudoRandomBytes(profileBytes - file.size(), 3);
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

std::vector<UploadCase> Cases() {
    const std::vector<uint8_t> firmware = PseudoRandomBytes(firmwareBytes, 1);
    const std::vector<uint8_t> olderFirmware = PseudoRandomBytes(firmwareBytes, 2);
    const std::vector<uint8_t> requestFirmware = PseudoRandomBytes(firmwareBytes, 4);
    const std::vector<uint8_t> profile = ProfileFile();
    return {
        {"firmware, block protocol \"6\"/\"8\"", 401, UploadKind::Firmware, Protocol::Blocks,
         firmware, WithFirmwareHeader(firmware), "firmware", "Прошивка завершена успешно"},
        {"firmware as hexadecimal text, block protocol \"D\"", 350, UploadKind::Firmware,
         Protocol::Blocks, HexText(olderFirmware), olderFirmware, "firmware",
         "Прошивка завершена успешно"},
        {"firmware as hexadecimal text, request protocol", 100, UploadKind::Firmware,
         Protocol::Blocks, HexText(requestFirmware), requestFirmware, "firmware",
         "Прошивка завершена успешно"},
        {"profile, prompt protocol", 50, UploadKind::Profile, Protocol::Prompt, profile, profile,
         "profile", "Программирование завершено успешно."},
    };
}

// What was written to the device's line during the upload and how long the pacing holds the line
// after each write: length × 10000 / baud + 10 ms, or 1 ms for the data blocks of devices up to
// hardware 400, whose link reads the rate 0 while they are written.
class UploadRecorder : public WriteRecorder {
public:
    UploadRecorder(int hardwareVersion, Protocol protocol)
        : blocksAtRateZero(protocol == Protocol::Blocks && hardwareVersion <= 400),
          protocol(protocol) {}

    void Start() {
        recording = true;
        writes.clear();
    }
    void Stop() { recording = false; }

    void Written(const uint8_t* bytes, size_t count, int lineBaud) override {
        if (!recording)
            return;
        const Kind kind = Classify(bytes, count);
        const bool rateZero = blocksAtRateZero && kind == Kind::DataBlock;
        writes.push_back({kind, WritePacer::WriteDuration(count, rateZero ? 0 : lineBaud),
                          std::chrono::steady_clock::now()});
    }

    int DataBlocks() const {
        return static_cast<int>(std::count_if(writes.begin(), writes.end(), [](const Write& w) {
            return w.kind == Kind::DataBlock;
        }));
    }

    // The median time from one data block to the next and the pacing of a full block: where the
    // time goes beyond the floor.
    double MedianBlockIntervalMs() const {
        std::vector<double> intervals;
        const Write* previous = nullptr;
        for (const Write& write : writes) {
            if (write.kind != Kind::DataBlock)
                continue;
            if (previous)
                intervals.push_back(
                    std::chrono::duration<double, std::milli>(write.at - previous->at).count());
            previous = &write;
        }
        if (intervals.empty())
            return 0;
        const auto middle = intervals.begin() + static_cast<std::ptrdiff_t>(intervals.size() / 2);
        std::nth_element(intervals.begin(), middle, intervals.end());
        return *middle;
    }
    uint32_t BlockPacingMs() const {
        const auto block = std::find_if(writes.begin(), writes.end(),
                                        [](const Write& w) { return w.kind == Kind::DataBlock; });
        return block == writes.end() ? 0 : block->durationMs;
    }

    // The pacing of every write before the last one the device answers (later writes do not
    // delay the end), plus the waits the protocol makes after that answer.
    double FloorMs() const {
        std::vector<Write> paced;
        std::copy_if(writes.begin(), writes.end(), std::back_inserter(paced),
                     [](const Write& w) { return w.kind != Kind::Closing; });
        if (!paced.empty())
            paced.pop_back();
        const double pacingMs =
            std::accumulate(paced.begin(), paced.end(), 0.0, [](double sum, const Write& w) {
                return sum + static_cast<double>(w.durationMs);
            });
        return pacingMs + (protocol == Protocol::Blocks ? finalCommandDelayMs : 0);
    }

private:
    enum class Kind { DataBlock, Closing, Other };
    struct Write {
        Kind kind;
        uint32_t durationMs;
        std::chrono::steady_clock::time_point at;
    };

    // Block protocol: frames "D", "6" and "8" with data are data blocks, "B" and "P" close the
    // upload. Prompt protocol: the unframed writes longer than the profile end are data blocks.
    Kind Classify(const uint8_t* bytes, size_t count) const {
        const bool framed = count >= LinkFrame::Overhead && bytes[0] == 0x02 && bytes[1] == 'T' &&
                            bytes[2] == 'w' && bytes[3] == 0x02;
        if (protocol == Protocol::Prompt)
            return !framed && count > 2 ? Kind::DataBlock : Kind::Other;
        if (!framed)
            return Kind::Other;
        const uint8_t command = bytes[LinkFrame::HeaderSize];
        const size_t payloadLength = bytes[LinkFrame::HeaderSize - 1];
        if (command == 'B' || command == 'P')
            return Kind::Closing;
        const bool block = command == 'D' || command == '6' || command == '8';
        return block && payloadLength > 6 ? Kind::DataBlock : Kind::Other;
    }

    const bool blocksAtRateZero;
    const Protocol protocol;
    bool recording = false;
    std::vector<Write> writes;
};

bool Connect(SessionRig& rig, int hardwareVersion) {
    if (!rig.ConnectDevice(connectTimeoutMs))
        return false;
    if (rig.session.HardwareVersion() != hardwareVersion) {
        std::printf("  the device reported hardware %d\n", rig.session.HardwareVersion());
        return false;
    }
    return true;
}

struct UploadFigures {
    bool finished = false;
    QString message;
    double elapsedMs = 0;
    double floorMs = 0;
    int blocks = 0;
    double medianBlockIntervalMs = 0;
    uint32_t blockPacingMs = 0;
    double longestStallMs = 0;
};

// Starts the upload the way the window does and runs the event loop until its end message.
UploadFigures TimeUpload(SessionRig& rig, UploadRecorder& recorder, const UploadCase& upload) {
    UploadFigures figures;
    StallMeter stalls;
    QElapsedTimer clock;
    const QMetaObject::Connection ended =
        QObject::connect(&rig.session, &DeviceSession::UploadEnded, [&](const TString& message) {
            figures.elapsedMs = clock.nsecsElapsed() / 1e6;
            figures.message = ToQString(message);
            figures.finished = true;
        });
    stalls.Start();
    recorder.Start();
    clock.start();
    CPort* port = rig.session.ActivePort();
    ::StartUpload(*port, upload.kind, upload.file, rig.session.HardwareVersion());
    WaitFor([&] { return figures.finished; }, uploadTimeoutMs);
    recorder.Stop();
    stalls.Stop();
    QObject::disconnect(ended);
    figures.floorMs = recorder.FloorMs();
    figures.blocks = recorder.DataBlocks();
    figures.medianBlockIntervalMs = recorder.MedianBlockIntervalMs();
    figures.blockPacingMs = recorder.BlockPacingMs();
    figures.longestStallMs = stalls.LongestMs();
    return figures;
}

double Ratio(const UploadFigures& figures) {
    return figures.finished && figures.floorMs > 0 ? figures.elapsedMs / figures.floorMs : 1e9;
}

QString ReceivedLine(const UploadCase& upload) {
    const QByteArray image(reinterpret_cast<const char*>(upload.expectedImage.data()),
                           static_cast<qsizetype>(upload.expectedImage.size()));
    return QStringLiteral("upload received: %1, %2 bytes, sha256 %3")
        .arg(QLatin1String(upload.imageKind))
        .arg(upload.expectedImage.size())
        .arg(QString::fromLatin1(
            QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex()));
}

const char* FloorParts(Protocol protocol) {
    if (protocol == Protocol::Blocks)
        return "pacing of the frames up to the last answered one + 100 ms before \"P\"";
    return "pacing of the start command and the blocks; the 3 s final-status pause holds the "
           "port timer after the end message and is not part of the time";
}

// One run's line; true when the upload went through and the device holds the image.
bool ReportRun(int run, const UploadCase& upload, const UploadFigures& figures,
               bool imageReceived) {
    const bool succeeded =
        figures.finished && figures.message == QString::fromUtf8(upload.successMessage);
    std::printf("  run %d: %zu bytes, %d blocks, %.0f ms, floor %.0f ms, ratio %.3f, longest "
                "stall %.1f ms, a block every %.2f ms (median, pacing %u ms), end \"%s\" %s, "
                "image %s\n",
                run, upload.expectedImage.size(), figures.blocks, figures.elapsedMs,
                figures.floorMs, Ratio(figures), figures.longestStallMs,
                figures.medianBlockIntervalMs, figures.blockPacingMs,
                figures.message.toUtf8().constData(), succeeded ? "ok" : "FAILED",
                imageReceived ? "ok" : "FAILED");
    return succeeded && imageReceived;
}

// The median and the worst run of a case, each against its limit, and the median run's stall.
bool ReportCase(std::vector<UploadFigures> runs) {
    std::sort(runs.begin(), runs.end(),
              [](const UploadFigures& a, const UploadFigures& b) { return Ratio(a) < Ratio(b); });
    const UploadFigures& median = runs[runs.size() / 2];
    const double worst = Ratio(runs.back());
    const bool medianOk = Ratio(median) <= medianRatioLimit;
    const bool worstOk = worst <= worstRatioLimit;
    const bool stallOk = median.longestStallMs < stallLimitMs;
    std::printf("  median ratio %.3f (limit %.2f) %s, worst %.3f (limit %.2f) %s, longest stall "
                "of the median run %.1f ms (limit %.0f ms) %s\n",
                Ratio(median), medianRatioLimit, medianOk ? "ok" : "OVER", worst, worstRatioLimit,
                worstOk ? "ok" : "OVER", median.longestStallMs, stallLimitMs,
                stallOk ? "ok" : "OVER");
    return medianOk && worstOk && stallOk;
}

// One upload against a fresh simulator; figures.finished is false when it could not run.
UploadFigures MeasureRun(int run, const UploadCase& upload, const QString& logFolder, bool& runOk) {
    const QString logFile =
        logFolder + QStringLiteral("/korvan-sim-%1.log").arg(upload.hardwareVersion);
    Simulator simulator({QStringLiteral("--hw"), QString::number(upload.hardwareVersion),
                         QStringLiteral("--baud"), QString::number(baud)},
                        logFile);
    runOk = false;
    if (simulator.Path().isEmpty()) {
        std::printf("  korvan-sim did not start\n");
        return {};
    }
    UploadRecorder recorder(upload.hardwareVersion, upload.protocol);
    SessionRig rig(simulator.Path(), recorder);
    if (!Connect(rig, upload.hardwareVersion))
        return {};
    const UploadFigures figures = TimeUpload(rig, recorder, upload);
    // The final command reaches the simulator after the end message; let it file the image.
    WaitFor([] { return false; }, 300);
    const bool imageReceived = simulator.StopAndReadLog().contains(ReceivedLine(upload));
    runOk = ReportRun(run, upload, figures, imageReceived);
    return figures;
}

bool Measure(const UploadCase& upload, const QString& logFolder) {
    std::printf("%s, hardware %d, %d baud\n", upload.title, upload.hardwareVersion, baud);
    std::printf("  floor: %s\n", FloorParts(upload.protocol));
    std::vector<UploadFigures> runs;
    bool allRunsOk = true;
    for (int run = 1; run <= runsPerCase; ++run) {
        bool runOk = false;
        runs.push_back(MeasureRun(run, upload, logFolder, runOk));
        allRunsOk &= runOk;
    }
    return ReportCase(std::move(runs)) && allRunsOk;
}

} // namespace

int main(int argc, char** argv) {
    PreferOffscreenPlatform();
    QApplication application(argc, argv);
    TempFolder folder;
    bool withinLimits = true;
    for (const UploadCase& upload : Cases())
        withinLimits &= Measure(upload, QDir::currentPath());
    return withinLimits ? 0 : 1;
}
