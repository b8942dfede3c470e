#pragma once
// The session against the simulated device: a discovery table with one in-memory port to the
// device model, the real port timer on a manual clock, and a record of what the session
// published.
#include "common/TempFolder.h"
#include "session/CPort.h"
#include "session/DeviceSession.h"
#include "session/ModelLine.h"
#include "session/PortTimer.h"
#include "session/SessionRecord.h"

class SessionHarness : public ModelLine {
public:
    explicit SessionHarness(DeviceOptions options = {})
        : ModelLine(std::move(options)),
          discovery(enumerator, Opener(),
                    [this](std::unique_ptr<SerialLine> line, const TString& name,
                           const TString& friendly) -> std::unique_ptr<ComPort> {
                        return std::make_unique<CPort>(std::move(line), name, friendly, session,
                                                       pacer);
                    }),
          session(discovery), portTimer(session, discovery, clock), record(session) {
        // The status panel keeps the serial number; it lives a layer above, so this stands in.
        session.OnReply(TString(u"#S54:"), &record, [this](const TString& line) {
            session.SetSerialNumber(line.SubString(5, line.Length() - 5));
        });
    }

    ~SessionHarness() { session.Shutdown(); }

    void Run(uint32_t ms) { RunPortTimer(portTimer, ms); }

    // Runs until the session exists (discovery finds the model), at most the given time.
    bool RunUntilConnected(uint32_t most = 5000) {
        for (uint32_t waited = 0; waited < most && !session.ActivePort(); waited += StepMs)
            Run(StepMs);
        return session.ActivePort() != nullptr;
    }

    void DeleteEndedLinks() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    TempFolder folder; // log.txt goes there
    PortDiscovery discovery;
    DeviceSession session;
    PortTimer portTimer;
    SessionRecord record;
};
