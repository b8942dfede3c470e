#pragma once
// Finding the device's port: once a second while no device is connected, every present serial
// port is opened and probed with the keep-alive; the first link that answers becomes the session.
#include "link/ComPort.h"
#include "link/DeviceFolderWatch.h"
#include "link/SerialLine.h"
#include "support/SimpleLog.h"
#include "support/TString.h"

#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

struct PortCandidate {
    TString path;           // what the line is opened with
    TString friendlyName;   // the port name stands between its parentheses
    TString subsystem = {}; // the kernel subsystem of the port's device; empty where unknown
};

class PortEnumerator {
public:
    virtual ~PortEnumerator() = default;
    virtual std::vector<PortCandidate> List() = 0;
};

// The serial ports the system lists, then the virtual ports named on the command line. The
// system's list is kept while the device folder stays as it was.
class SystemPortEnumerator : public PortEnumerator {
public:
    explicit SystemPortEnumerator(std::vector<TString> virtualPorts = {});
    std::vector<PortCandidate> List() override;

    // Every "--port PATH" of the program's arguments.
    static std::vector<TString> VirtualPortsFromArguments(const QStringList& arguments);

private:
    static std::vector<PortCandidate> SystemPorts();

    std::vector<TString> virtualPorts;
    DeviceFolderWatch deviceFolder;
    std::vector<PortCandidate> systemPorts;
};

// The subsystem ("usb-serial", "bluetooth", ...) of a tty's device in a folder laid out as
// /sys/class/tty; empty when the tty has no device there.
TString TtySubsystem(const QString& portName,
                     const QString& ttyClassFolder = QStringLiteral("/sys/class/tty"));

// Opens a line for exclusive use; null with the error code (a QSerialPort::SerialPortError) when
// the port is busy, gone or not allowed.
using PortOpener =
    std::function<std::unique_ptr<SerialLine>(const TString& path, uint32_t& errorCode)>;
// Makes the link object for an opened line (the window makes its session class).
using PortFactory = std::function<std::unique_ptr<ComPort>(
    std::unique_ptr<SerialLine> line, const TString& portName, const TString& friendlyName)>;

PortOpener QtPortOpener();

class PortDiscovery {
public:
    PortDiscovery(PortEnumerator& enumerator, PortOpener opener, PortFactory factory);

    // Brings the port table in line with the ports that are present.
    void Pass();
    // The keep-alive on every port of the table, in table order.
    void Probe();
    // Input of every port; safe when a handler takes or destroys ports meanwhile.
    void PollAll();

    // Takes a port out of the table without destroying it (the port that became the session).
    std::unique_ptr<ComPort> Take(const ComPortBase* port);
    void DestroyAll();

    // Names of the ports in the table, the ones being probed, in table order.
    std::vector<TString> PortNames() const;
    bool Empty() const { return table.empty(); }
    size_t Size() const { return table.size(); }
    ComPort* Find(const TString& portName) const;

private:
    static bool IsExcluded(const PortCandidate& candidate);
    void OpenCandidate(const PortCandidate& candidate, SimpleLog& passLog);
    void ReportOpenFailure(const TString& name, uint32_t errorCode, SimpleLog& passLog);

    PortEnumerator& enumerator;
    PortOpener opener;
    PortFactory factory;
    std::map<TString, std::unique_ptr<ComPort>> table;
    // The error last logged for each port that failed to open since it last opened.
    std::map<TString, uint32_t> reportedOpenFailures;
};
