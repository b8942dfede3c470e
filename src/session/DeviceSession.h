#pragma once
// The program-wide state of the connected device: the session's link `activePort` (null while no
// device is connected), the start and end of a session, and the position of the status poll.
// Owned by the main window; the links reach it through their CPort.
#include "session/SessionHandlers.h"

#include <QPointer>

#include <vector>

class CPort;
class PortDiscovery;
class SessionView;

class DeviceSession {
public:
    DeviceSession(SessionView& view, PortDiscovery& discovery);
    ~DeviceSession();
    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;

    CPort* ActivePort() const { return activePort; }

    // A link found its device: it becomes the session unless one exists already or the link is
    // not a port of the discovery table.
    void Begin(CPort& port);
    // Ends the session, if any: the link is handed to deferred deletion and nothing may touch it
    // afterwards.
    void End();
    // Destroys ended links that still wait for their deferred deletion; only from outside every
    // handler of theirs (the window's close handler, the destructor).
    void DestroyEndedLinks();

    // The status poll's next command of " gsm?", " #S0?", " #S6?"; the cycle runs across
    // sessions for the whole program run.
    const char16_t* NextStatusCommand();

    SessionView& View() const { return view; }
    SessionHandlers handlers;

private:
    SessionView& view;
    PortDiscovery& discovery;
    CPort* activePort = nullptr;
    std::vector<QPointer<CPort>> endedLinks;
    int statusPollPosition = 0;
};
