#pragma once
// The program's side of one simulated device, without a window: discovery of the simulator's
// port, the session and its port timer on the shared write pacer, with every write reported.
#include "BenchRig.h"
#include "link/PortDiscovery.h"
#include "session/DeviceSession.h"
#include "session/PortTimer.h"

#include <QString>

struct SessionRig {
    SessionRig(const QString& simulatorPath, WriteRecorder& recorder);
    ~SessionRig();
    SessionRig(const SessionRig&) = delete;
    SessionRig& operator=(const SessionRig&) = delete;

    // Waits until the device is identified, then stops the status poll so that only the measured
    // traffic runs. Says on stdout why when it fails.
    bool ConnectDevice(int timeoutMs);

    SystemPortEnumerator enumerator;
    PortDiscovery discovery;
    DeviceSession session;
    PortTimer portTimer;
};
