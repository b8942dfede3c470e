// Uploads through every boot-loader generation of korvan-sim on a pseudo-terminal, through the
// real link, discovery and session at 115200 baud, each generation once:
// - the prompt protocol for firmware (hardware below 100): 32 KiB as hexadecimal text of records;
// - the prompt protocol for profiles (hardware below 100): a 64 KiB profile;
// - a file request, then "D" blocks (hardware 100 to 299): 256 KiB firmware;
// - "D" blocks at once (hardware 300 to 400): 256 KiB firmware as hexadecimal text;
// - "6"/"8" blocks (above hardware 400): 256 KiB firmware.
// Each runs five times; for each run it prints the bytes and blocks sent, the time from the start
// to the end message, the floor that the write pacing and the protocol's own waits allow, their
// ratio and the longest stall of the event loop, and checks that the simulator received the image
// the file prepares to. The host loses its CPUs for tens of milliseconds now and then, so a
// generation is judged by the median ratio (limit 1.03) and the longest stalls of every run by
// their median (limit 30 ms); a failed run or a wrong image fails its case.
#include "app/UploadFiles.h"
#include "common/TempFolder.h"
#include "link/LinkFrame.h"
#include "link/WritePacer.h"
#include "qtsupport/QtText.h"
#include "rig/BenchRig.h"
#include "rig/BenchTable.h"
#include "rig/SessionRig.h"
#include "session/CPort.h"
#include "session/DeviceSession.h"
#include "session/PortTimer.h"
#include "upload/Upload.h"
#include "upload/UploadFile.h"
#include "upload/UploadMessages.h"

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
#include <variant>
#include <vector>

namespace {

constexpr int baud = 115200;
constexpr int connectTimeoutMs = 15000;
constexpr int uploadTimeoutMs = 300000;
// The block protocol's wait between the last answer and the final command.
constexpr double finalCommandDelayMs = 100;
// The least wait of the prompt firmware between the boot loader's ready byte and the first
// record: four port ticks of 100 ms, the first of which may come at once.
constexpr double promptReadyWaitMs = 300;
constexpr size_t firmwareBytes = 256 * 1024;
constexpr size_t promptFirmwareRecords = 1024; // 32 bytes each
constexpr size_t profileBytes = 64 * 1024;
constexpr int runsPerCase = 5;
constexpr double ratioLimitOfUploads = 1.03;

enum class Protocol { Blocks, PromptFirmware, PromptProfile };

struct UploadCase {
    std::string title;
    int hardwareVersion;
    UploadKind kind;
    Protocol protocol;
    std::vector<uint8_t> file;          // as the user picks it
    std::vector<uint8_t> expectedImage; // what the device must end up with
};

std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

UploadCase Case(std::string title, int hardwareVersion, UploadKind kind, Protocol protocol,
                const std::string& file) {
    const Preparation prepared = PrepareUploadFile(kind, Bytes(file), hardwareVersion);
    const auto* image = std::get_if<PreparedFile>(&prepared);
    return {std::move(title), hardwareVersion, kind,
            protocol,         Bytes(file),     image ? image->bytes : std::vector<uint8_t>()};
}

// One case for each boot-loader protocol.
std::vector<UploadCase> Cases() {
    const std::string hexFirmware = HexRecords(firmwareBytes / 34);
    return {
        Case("firmware, prompt protocol (32 KiB in records)", 50, UploadKind::Firmware,
             Protocol::PromptFirmware, HexRecords(promptFirmwareRecords)),
        Case("profile, prompt protocol (64 KiB)", 50, UploadKind::Profile, Protocol::PromptProfile,
             std::string("bench.evc", 10) + Counting(profileBytes - 10)),
        Case("firmware, request then \"D\" blocks (256 KiB)", 150, UploadKind::Firmware,
             Protocol::Blocks, Counting(firmwareBytes)),
        Case("firmware as hexadecimal text, \"D\" blocks (256 KiB)", 350, UploadKind::Firmware,
             Protocol::Blocks, hexFirmware),
        Case("firmware, \"6\"/\"8\" blocks (256 KiB)", 401, UploadKind::Firmware, Protocol::Blocks,
             Counting(firmwareBytes)),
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

    // The times from one data block to the next, shortest first, and the pacing of a full block:
    // where the time goes beyond the floor.
    std::vector<double> SortedBlockIntervalsMs() const {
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
        std::sort(intervals.begin(), intervals.end());
        return intervals;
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
        return pacingMs + ProtocolWaitMs();
    }

private:
    enum class Kind { DataBlock, Closing, Other };

    double ProtocolWaitMs() const {
        switch (protocol) {
        case Protocol::Blocks:
            return finalCommandDelayMs;
        case Protocol::PromptFirmware:
            return promptReadyWaitMs;
        case Protocol::PromptProfile:
            break;
        }
        return 0;
    }
    struct Write {
        Kind kind;
        uint32_t durationMs;
        std::chrono::steady_clock::time_point at;
    };

    // Block protocol: frames "D", "6" and "8" with data are data blocks, "B" and "P" close the
    // upload. Prompt protocols: the unframed writes are data blocks (profile) or records
    // (firmware), except the profile's end and the boot prompts.
    Kind Classify(const uint8_t* bytes, size_t count) const {
        const bool framed = count >= LinkFrame::Overhead && bytes[0] == 0x02 && bytes[1] == 'T' &&
                            bytes[2] == 'w' && bytes[3] == 0x02;
        if (protocol == Protocol::PromptProfile)
            return !framed && count > 2 ? Kind::DataBlock : Kind::Other;
        if (protocol == Protocol::PromptFirmware)
            return !framed && !IsBootPrompt(bytes, count) ? Kind::DataBlock : Kind::Other;
        if (!framed)
            return Kind::Other;
        const uint8_t command = bytes[LinkFrame::HeaderSize];
        const size_t payloadLength = bytes[LinkFrame::HeaderSize - 1];
        if (command == 'B' || command == 'P')
            return Kind::Closing;
        const bool block = command == 'D' || command == '6' || command == '8';
        return block && payloadLength > 6 ? Kind::DataBlock : Kind::Other;
    }

    static bool IsBootPrompt(const uint8_t* bytes, size_t count) {
        static const char prompt[] = "UPdate>"; // with its NUL
        return count == sizeof prompt && std::equal(bytes, bytes + count, prompt);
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
    double slowBlockIntervalMs = 0; // the 99th percentile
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
    const std::vector<double> intervals = recorder.SortedBlockIntervalsMs();
    if (!intervals.empty()) {
        figures.medianBlockIntervalMs = intervals[intervals.size() / 2];
        figures.slowBlockIntervalMs = intervals[intervals.size() * 99 / 100];
    }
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
        .arg(upload.kind == UploadKind::Firmware ? QStringLiteral("firmware")
                                                 : QStringLiteral("profile"))
        .arg(upload.expectedImage.size())
        .arg(QString::fromLatin1(
            QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex()));
}

const char* FloorParts(Protocol protocol) {
    switch (protocol) {
    case Protocol::Blocks:
        return "pacing of the frames up to the last answered one + 100 ms before \"P\"";
    case Protocol::PromptFirmware:
        return "pacing of the restart, the boot prompts and the records up to the last answered "
               "one + 300 ms, the least wait from the ready byte to the first record";
    case Protocol::PromptProfile:
        break;
    }
    return "pacing of the start command and the blocks; the 3 s final-status pause holds the "
           "port timer after the end message and is not part of the time";
}

QString SuccessMessage(Protocol protocol) {
    return ToQString(TString(protocol == Protocol::Blocks ? UploadMessages::BlocksDone
                                                          : UploadMessages::PromptDone));
}

// One run's line; true when the upload went through and the device holds the image.
bool ReportRun(int run, const UploadCase& upload, const UploadFigures& figures,
               bool imageReceived) {
    const bool succeeded = figures.finished && figures.message == SuccessMessage(upload.protocol);
    std::printf("  run %d: %zu bytes, %d blocks, %.0f ms, floor %.0f ms, ratio %.3f, longest "
                "stall %.1f ms, a block every %.2f ms (median; 99th percentile %.2f ms; pacing %u "
                "ms), end \"%s\" %s, image %s\n",
                run, upload.expectedImage.size(), figures.blocks, figures.elapsedMs,
                figures.floorMs, Ratio(figures), figures.longestStallMs,
                figures.medianBlockIntervalMs, figures.slowBlockIntervalMs, figures.blockPacingMs,
                figures.message.toUtf8().constData(), succeeded ? "ok" : "FAILED",
                imageReceived ? "ok" : "FAILED");
    return succeeded && imageReceived;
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
    // The final command reaches the simulator after the end message, and the prompt boot loader
    // takes half a second of silence for the firmware's end; let it file the image.
    WaitFor([] { return false; }, 1000);
    const bool imageReceived = simulator.StopAndReadLog().contains(ReceivedLine(upload));
    runOk = ReportRun(run, upload, figures, imageReceived);
    return figures;
}

// Every run of one generation, a case of the table; the stalls of its runs join the others.
void Measure(const UploadCase& upload, const QString& logFolder, BenchTable& table,
             std::vector<double>& stallsMs) {
    std::printf("%s, hardware %d, %d baud\n", upload.title.c_str(), upload.hardwareVersion, baud);
    std::printf("  floor: %s\n", FloorParts(upload.protocol));
    std::vector<double> times;
    std::vector<double> floors;
    bool allRunsOk = true;
    for (int run = 1; run <= runsPerCase; ++run) {
        bool runOk = false;
        const UploadFigures figures = MeasureRun(run, upload, logFolder, runOk);
        allRunsOk &= runOk;
        if (!figures.finished)
            continue;
        times.push_back(figures.elapsedMs);
        floors.push_back(figures.floorMs);
        stallsMs.push_back(figures.longestStallMs);
    }
    table.AddFloor("upload, hardware " + std::to_string(upload.hardwareVersion) + ", " +
                       upload.title,
                   times, floors, ratioLimitOfUploads,
                   allRunsOk ? "" : "a run failed or the device holds another image");
}

} // namespace

// Hardware versions on the command line pick the generations to run; none runs them all.
int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    PreferOffscreenPlatform();
    QApplication application(argc, argv);
    const QStringList picked = QCoreApplication::arguments().mid(1);
    TempFolder folder;
    BenchTable table;
    std::vector<double> stallsMs;
    for (const UploadCase& upload : Cases())
        if (picked.isEmpty() || picked.contains(QString::number(upload.hardwareVersion)))
            Measure(upload, QDir::currentPath(), table, stallsMs);
    table.AddLimit("longest event-loop stall of an upload run", Unit::Milliseconds, stallsMs,
                   stallLimitMs, Judged::Median);
    return table.Finish();
}
