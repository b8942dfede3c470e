// The link's receive path, command queue and tick on an in-memory line with a manual clock, fed
// by a script of steps read from the input: raw bytes, well-formed device frames (so the fuzzer
// need not find checksums), ticks, queued commands, handlers that end the session (from a reply,
// a loss, NoReply, BatchDone or CommandSent) and handlers that ask a question, whose event loop
// lets bytes and ticks in meanwhile, all with uploadState 0. It must never crash, read out of
// bounds or hang, and never enter a reply handler while one runs, however the steps interleave.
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
    Presence,       // framed presence payload; options: which events end the session, and how
    Ticks,          // 1-32 ticks of 100 ms
    Command,        // queued; options: await reply, echo
    AnnouncedBytes, // delivered 1-32 times, read only when the event loop runs
    EventLoop,      // queued reads run; 0-31 ms pass for the write pacing
};

class Session;

// What the handlers of NoReply, BatchDone and CommandSent do: go on, or end the session.
struct Endings {
    bool onNoReply = false;
    bool onBatchDone = false;
    bool onCommandSent = false;
    bool later = false; // as FirmwareDone does, instead of at once

    static Endings FromOptions(uint8_t options) {
        return {(options & 0x01) != 0, (options & 0x02) != 0, (options & 0x04) != 0,
                (options & 0x08) != 0};
    }
};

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
    void NoReply() override;
    void BatchDone() override;
    void CommandSent() override;

private:
    Session& session;
    int handlersRunning = 0;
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
    // Ends the session if the event is armed to.
    void EndOn(bool armed) {
        if (armed)
            endings.later ? DestroyLater() : DestroyNow();
    }
    const Endings& Armed() const { return endings; }
    // A handler asks a question: its event loop runs, bytes arrive and the port timer fires, and
    // none of it may reach the link before the handler is over.
    void AskWhileHandling() {
        DeliverFrame(LinkFrame::LinePayload(LinkFrame::TextPayload, "+ nested"), true, 0, false);
        QCoreApplication::sendPostedEvents();
        if (port)
            port->Tick();
    }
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
            endings = Endings::FromOptions(control >> 3);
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
    Endings endings;
};

void FuzzPort::HandleReplyLine(const TString& line) {
    Require(handlersRunning == 0);
    const QPointer<ComPortBase> self(this);
    ++handlersRunning;
    if (line.StartsWith(TString(u"ask")))
        session.AskWhileHandling();
    if (self)
        --handlersRunning;
    else
        return;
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

void FuzzPort::NoReply() {
    session.EndOn(session.Armed().onNoReply);
}

void FuzzPort::BatchDone() {
    if (session.Armed().onBatchDone)
        session.EndOn(true);
    else
        Enqueue(TString(u" #S0?"), true, true);
}

void FuzzPort::CommandSent() {
    session.EndOn(session.Armed().onCommandSent);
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
