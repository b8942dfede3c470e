/*
 * Builds the program's port discovery, device session and port timer over a simulator path, with
 * the opener reporting every write to the recorder, and waits for the device to be identified
 * before anything is measured.
 */
#include "SessionRig.h"

#include "link/WritePacer.h"
#include "qtsupport/QtText.h"
#include "session/CPort.h"

#include <cstdio>

SessionRig::SessionRig(const QString& simulatorPath, WriteRecorder& recorder)
    : enumerator({ToTString(simulatorPath)}),
      discovery(enumerator, RecordingOpener(ToTString(simulatorPath), recorder),
                [this](std::unique_ptr<SerialLine> line, const TString& portName,
                       const TString& friendlyName) -> std::unique_ptr<ComPort> {
                    // Each line that discovery opens becomes a CPort bound to this rig's session
                    // and the shared write pacer.
                    return std::make_unique<CPort>(std::move(line), portName, friendlyName, session,
                                                   WritePacer::Shared());
                }),
      session(discovery), portTimer(session, discovery, WritePacer::Shared().TimeSource()) {}

SessionRig::~SessionRig() {
    session.Shutdown();
}

bool SessionRig::ConnectDevice(int timeoutMs) {
    const bool identified = WaitFor(
        [this] { return session.ActivePort() && !session.VersionLine().IsEmpty(); }, timeoutMs);
    if (!identified) {
        std::printf("  the device was not found and identified\n");
        return false;
    }
    // The status poll asks only while the main page is shown; the measured work runs elsewhere.
    session.SetStatusPollEnabled(false);
    // A predicate that never holds turns WaitFor into a fixed 300 ms wait; the port is then
    // checked again, with no message when it is gone.
    WaitFor([] { return false; }, 300);
    return session.ActivePort() != nullptr;
}
