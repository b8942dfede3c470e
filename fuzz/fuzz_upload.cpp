// The boot-loader upload on a session's link over an in-memory line with a manual clock, fed by a
// script read from the input: the first two bytes choose the hardware version and the kind, the
// rest are steps: unframed bytes, framed boot-loader replies (so the fuzzer need not find
// checksums), ticks, time passing, cancel and a new start replacing the running upload.
// FirmwareDone ends the session as the program does. Nothing may crash, read out of bounds or
// touch the link after the session ended.
#include "FuzzScript.h"
#include "QuietLog.h"
#include "link/ComPort.h"
#include "link/LinkFrame.h"
#include "link/MemorySerialLine.h"
#include "link/WritePacer.h"
#include "upload/Upload.h"

#include <QCoreApplication>
#include <QPointer>

#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void Require(bool condition) {
    if (!condition)
        std::abort();
}

// One version from each range the protocols and file preparations tell apart.
constexpr std::array<int32_t, 8> HardwareVersions{-1, 50, 100, 101, 299, 300, 400, 401};
// The first bytes of the boot loader's framed replies, and one the upload never claims.
constexpr std::array<uint8_t, 5> ReplyKinds{0x03, 0x41, 0x37, 0x45, 0x20};

enum StepKind : uint8_t {
    RawBytes,   // delivered and read at once
    Reply,      // framed: a reply kind from the table, then the bytes
    AnyPayload, // framed payload as it is
    Ticks,      // 1-32 ticks of 100 ms
    PassTime,   // 0-31 ms for the write pacing
    Cancel,     // the user cancels
    StartAgain, // the same file is started again, replacing the upload
    StartOther, // a file taken from the input is started, replacing the upload
};

class Session;

class FuzzPort : public ComPort {
public:
    FuzzPort(std::unique_ptr<SerialLine> line, WritePacer& pacer, Session& session)
        : ComPort(std::move(line), TString(u"COM7"), TString(u"(COM7)"), pacer), session(session) {}

    void FirmwareDone() override;
    void DeviceLost() override;

private:
    Session& session;
};

class Session {
public:
    Session() {
        MemoryLinePair pair = MakeMemoryLine(&clock);
        end = pair.end;
        port = std::make_unique<FuzzPort>(std::move(pair.line), pacer, *this);
        DeliverFrame(LinkFrame::LinePayload(LinkFrame::PresencePayload, "Korvan"));
        Require(port->DevicePresent());
    }

    void Run(FuzzScript& script) {
        hardwareVersion = HardwareVersions[script.Byte() % HardwareVersions.size()];
        kind = static_cast<UploadKind>(script.Byte() % 3);
        file = script.Chunk();
        StartUploadOf(file);
        while (port && !port->SessionEnded() && !script.AtEnd())
            Step(script);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Require(!endedLink);
    }

    // Ends the session as FirmwareDone does in the program: destroyed once control returns to
    // the event loop, touched by nobody before.
    void EndLater() {
        port->MarkSessionEnded();
        endedLink = port.get();
        port.release()->deleteLater();
    }
    void EndNow() { port.reset(); }

private:
    void StartUploadOf(const Bytes& bytes) {
        StartUpload(*port, kind, bytes, hardwareVersion);
        DrainWrites();
    }

    void Step(FuzzScript& script) {
        const uint8_t control = script.Byte();
        switch (static_cast<StepKind>(control & 0x07)) {
        case RawBytes:
            Deliver(script.Chunk());
            break;
        case Reply: {
            Bytes payload{ReplyKinds[(control >> 3) % ReplyKinds.size()]};
            const Bytes rest = script.Chunk();
            payload.insert(payload.end(), rest.begin(), rest.end());
            DeliverFrame(payload);
            break;
        }
        case AnyPayload:
            DeliverFrame(script.Chunk());
            break;
        case Ticks:
            Tick(1 + (control >> 3));
            break;
        case PassTime:
            clock.Advance(control >> 3);
            pacer.ReleaseDue();
            break;
        case Cancel:
            CancelUpload(*port, TString(u"Отменено пользователем."));
            break;
        case StartAgain:
            StartUploadOf(file);
            break;
        case StartOther:
            StartUploadOf(script.Chunk());
            break;
        }
        DrainWrites();
    }

    void Deliver(const Bytes& bytes) {
        end->Deliver(bytes);
        if (port)
            port->PollInput();
    }

    void DeliverFrame(const Bytes& payload) {
        Deliver(LinkFrame::Build(payload.data(), payload.size(), 1, 0));
    }

    void Tick(int count) {
        for (int i = 0; i < count && port && !port->SessionEnded(); ++i) {
            clock.Advance(100);
            pacer.ReleaseDue();
            port->Tick();
        }
    }

    // Keeping none of what was written bounds the memory used.
    void DrainWrites() { end->TakeWritten(); }

    ManualClock clock;
    WritePacer pacer{clock};
    std::shared_ptr<MemoryLineEnd> end;
    std::unique_ptr<FuzzPort> port;
    QPointer<ComPortBase> endedLink;
    int32_t hardwareVersion = -1;
    UploadKind kind = UploadKind::Firmware;
    Bytes file;
};

void FuzzPort::FirmwareDone() {
    session.EndLater();
}

void FuzzPort::DeviceLost() {
    session.EndNow();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication application(*argc, *argv);
    SendLogsToNullDevice();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzScript script(data, size);
    Session session;
    session.Run(script);
    return 0;
}
