// The link's receive path, command queue and tick on an in-memory line with a manual clock, fed
// by a script of steps read from the input: raw bytes, well-formed device frames (so the fuzzer
// need not find checksums), ticks, queued commands and handlers that end the session, all with
// uploadState 0. It must never crash, read out of bounds or hang, however the steps interleave.
#include "FuzzScript.h"
#include "QuietLog.h"
#include "link/ComPort.h"
#include "link/LinkFrame.h"
#include "link/MemorySerialLine.h"
#include "link/WritePacer.h"

#include <QCoreApplication>
#include <QPointer>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void Require(bool condition) {
    if (!condition)
        std::abort();
}

// Reads the script: each step is one control byte (its low three bits the step, the others its
// options) and, for steps that carry bytes, a length byte and that many bytes (cut short at the
// end of the input).
enum StepKind : uint8_t {
    RawBytes,       // delivered and read at once
    AnyPayload,     // framed; options: final, flags 1, corrupt checksum
    TextLine,       // framed 0x20 line; options: final, corrupt checksum
    Presence,       // framed presence payload
    Ticks,          // 1-32 ticks of 100 ms
    Command,        // queued; options: await reply, echo
    AnnouncedBytes, // delivered 1-32 times, read only when the event loop runs
    EventLoop,      // queued reads run; 0-31 ms pass for the write pacing
};

class Session;

// Handlers act as the session does: identify on presence, poll when idle, and end the session
// (destroying the link at once or later) on the lines and events the script chooses.
class FuzzPort : public ComPort {
public:
    FuzzPort(std::unique_ptr<SerialLine> line, WritePacer& pacer, Session& session)
        : ComPort(std::move(line), TString(u"COM7"), TString(u"(COM7)"), pacer), session(session) {}

    void HandleReplyLine(const TString& line) override;
    void DeviceFound(const TString&) override { Enqueue(TString(u" ver"), true, false); }
    void DeviceLost() override;
    void PollStatus() override { Enqueue(TString(u" gsm?"), true, false); }
    void BatchDone() override { Enqueue(TString(u" #S0?"), true, true); }

private:
    Session& session;
};

class Session {
public:
    Session() {
        MemoryLinePair pair = MakeMemoryLine(&clock);
        end = pair.end;
        port = std::make_unique<FuzzPort>(std::move(pair.line), pacer, *this);
    }

    void Run(FuzzScript& script) {
        while (port && !script.AtEnd())
            Step(script);
        // Whatever is still posted (queued polls, deferred deletion) runs before the next input,
        // so a link handed to deferred deletion never outlives its pacer.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Require(!endedLink);
    }

    // Ends the session as the window does: the link is destroyed now, inside the handler.
    void DestroyNow() { port.reset(); }
    // Ends it as FirmwareDone does: marked ended, destroyed once control returns to the loop.
    void DestroyLater() {
        port->MarkSessionEnded();
        endedLink = port.get();
        port.release()->deleteLater();
    }

private:
    void Step(FuzzScript& script) {
        const uint8_t control = script.Byte();
        switch (static_cast<StepKind>(control & 0x07)) {
        case RawBytes:
            Deliver(script.Chunk());
            break;
        case AnyPayload: {
            const Bytes payload = script.Chunk();
            DeliverFrame(payload, control & 0x08, control & 0x10 ? 1 : 0, control & 0x20);
            break;
        }
        case TextLine: {
            const Bytes text = script.Chunk();
            DeliverFrame(LinkFrame::LinePayload(LinkFrame::TextPayload,
                                                std::string(text.begin(), text.end())),
                         control & 0x08, 0, control & 0x20);
            break;
        }
        case Presence:
            DeliverFrame(LinkFrame::LinePayload(LinkFrame::PresencePayload, "Korvan"), true, 0,
                         false);
            break;
        case Ticks:
            Tick(1 + (control >> 3));
            break;
        case Command: {
            const Bytes text = script.Chunk();
            port->Enqueue(TString(std::string(text.begin(), text.end()), 1251), control & 0x08,
                          control & 0x10);
            break;
        }
        case AnnouncedBytes: { // may pile up beyond the receive buffer until it is read
            const Bytes chunk = script.Chunk();
            for (int repeat = 0; repeat <= control >> 3; ++repeat)
                end->Deliver(chunk);
            break;
        }
        case EventLoop:
            QCoreApplication::sendPostedEvents();
            clock.Advance(control >> 3);
            pacer.ReleaseDue();
            break;
        }
        DrainWrites();
        // Only an incomplete frame is ever kept for the next read.
        if (port)
            Require(port->PendingBytes() < LinkFrame::MaxPayload + LinkFrame::Overhead);
    }

    void Deliver(const Bytes& bytes) {
        end->Deliver(bytes);
        if (port)
            port->PollInput();
    }

    void DeliverFrame(const Bytes& payload, bool final, uint8_t flags, bool corrupt) {
        Bytes frame = LinkFrame::Build(payload.data(), payload.size(), final ? 1 : 0, flags);
        if (corrupt)
            frame.back() ^= 0x01;
        Deliver(frame);
    }

    void Tick(int count) {
        for (int i = 0; i < count && port; ++i) {
            clock.Advance(100);
            pacer.ReleaseDue();
            port->Tick();
        }
    }

    // What the link wrote must be whole frames; keeping none of it bounds the memory used.
    void DrainWrites() {
        for (const MemoryLineEnd::Written& write : end->TakeWritten())
            Require(write.bytes.size() >= LinkFrame::Overhead);
    }

    ManualClock clock;
    WritePacer pacer{clock};
    std::shared_ptr<MemoryLineEnd> end;
    std::unique_ptr<FuzzPort> port;
    QPointer<ComPortBase> endedLink;
};

void FuzzPort::HandleReplyLine(const TString& line) {
    if (line.StartsWith(TString(u"bye")))
        session.DestroyNow();
    else if (line.StartsWith(TString(u"later")))
        session.DestroyLater();
    else if (line.StartsWith(TString(u"+")))
        Enqueue(TString(u" ") + line.SubString(1, line.Length() - 1), true, false);
    else if (line.StartsWith(TString(u"end")))
        Enqueue(TString(u"end"), false, false);
    else if (line.StartsWith(TString(u"ver:")))
        Enqueue(TString(u" #S54?"), true, false);
}

void FuzzPort::DeviceLost() {
    session.DestroyNow();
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
