/*
 * Keeps a table of open ports keyed by the port name between the parentheses of the friendly name,
 * and brings it in line with the enumerator's list on each Pass. Ports that are still listed and
 * usable are kept; unusable ones are dropped and opened again; new ones are opened through the
 * opener and wrapped by the factory. Entries that no pass marks are removed at the end of the
 * pass. Probe and PollAll act on the table, and Take hands one port out, for instance to become
 * the session.
 */
#include "link/PortDiscovery.h"

#include "link/QtSerialLine.h"
#include "qtsupport/QtText.h"

#include <QSerialPort>
#include <QSerialPortInfo>

#include <filesystem>
#include <system_error>
#include <utility>

namespace {

// Turns a QSerialPort error code into a reason for the log; any code not listed gets the generic
// text.
TString OpenFailureReason(uint32_t errorCode) {
    switch (errorCode) {
    case QSerialPort::DeviceNotFoundError:
        return TString(u"the port does not exist");
    case QSerialPort::OpenError:
        return TString(u"the port is already open");
    case QSerialPort::PermissionError:
#ifdef Q_OS_LINUX
        return TString(u"permission denied; the port is in use by another program, or this user "
                       u"may not use serial ports (add the user to the dialout group and log in "
                       u"again)");
#else
        return TString(u"access denied; the port is in use by another program");
#endif
    default:
        return TString(u"the system refused to open it");
    }
}

} // namespace

SystemPortEnumerator::SystemPortEnumerator(std::vector<TString> virtualPorts)
    : virtualPorts(std::move(virtualPorts)) {}

std::vector<PortCandidate> SystemPortEnumerator::SystemPorts() {
    std::vector<PortCandidate> candidates;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        // Built as "description (portName)" so that OpenCandidate can key the table with the port
        // name; "USB Serial (ttyUSB0)" gives ttyUSB0.
        const QString friendly = info.description() + " (" + info.portName() + ")";
        candidates.push_back(
            {ToTString(info.systemLocation()), ToTString(friendly), TtySubsystem(info.portName())});
    }
    return candidates;
}

std::vector<PortCandidate> SystemPortEnumerator::List() {
    // The system list is fetched again only when the device folder may have changed; the virtual
    // ports are appended on every call.
    if (deviceFolder.ListMayHaveChanged())
        systemPorts = SystemPorts();
    std::vector<PortCandidate> candidates = systemPorts;
    for (const TString& path : virtualPorts)
        candidates.push_back({path, TString(u"Virtual port (") + path + ")"});
    return candidates;
}

std::vector<TString> SystemPortEnumerator::VirtualPortsFromArguments(const QStringList& arguments) {
    std::vector<TString> paths;
    // Stopping at i + 1 < size ignores a trailing "--port" that has no path; ++i skips the path
    // once it is taken.
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QStringLiteral("--port"))
            paths.push_back(ToTString(arguments[++i]));
    }
    return paths;
}

TString TtySubsystem(const QString& portName, const QString& ttyClassFolder) {
    const std::filesystem::path link = std::filesystem::path(ttyClassFolder.toStdString()) /
                                       portName.toStdString() / "device" / "subsystem";
    std::error_code error;
    // The error_code form does not throw; a missing link yields an empty subsystem, and a target
    // ending in "usb-serial" yields "usb-serial".
    const std::filesystem::path target = std::filesystem::read_symlink(link, error);
    return error ? TString() : ToTString(QString::fromStdString(target.filename().string()));
}

PortOpener QtPortOpener() {
    return [](const TString& path, uint32_t& errorCode) {
        return QtSerialLine::Open(ToQString(path), errorCode);
    };
}

PortDiscovery::PortDiscovery(PortEnumerator& enumerator, PortOpener opener, PortFactory factory)
    : enumerator(enumerator), opener(std::move(opener)), factory(std::move(factory)) {}

// Parallel and Bluetooth ports are never opened. Windows names Bluetooth in the friendly name;
// Linux does not, but its Bluetooth ttys are named rfcomm* or belong to the bluetooth subsystem.
bool PortDiscovery::IsExcluded(const PortCandidate& candidate) {
    const TString bluetooth(u"bluetooth");
    const QString fileName = ToQString(candidate.path).section(u'/', -1);
    // "LPT" is matched with case as given, while "bluetooth" is searched in the lowered friendly
    // name.
    return candidate.friendlyName.Find(TString(u"LPT")) >= 0 ||
           candidate.friendlyName.ToLower().Find(bluetooth) >= 0 ||
           fileName.startsWith(QStringLiteral("rfcomm")) || candidate.subsystem == bluetooth;
}

void PortDiscovery::Pass() {
    SimpleLog passLog;
    // Every flag is cleared first; OpenCandidate sets it again for a listed port that is still
    // usable, and the sweep at the end drops every entry whose flag stayed false.
    for (auto& entry : table)
        entry.second->SetEchoFlag(false);
    for (const PortCandidate& candidate : enumerator.List()) {
        passLog.Write(candidate.friendlyName);
        if (!IsExcluded(candidate))
            OpenCandidate(candidate, passLog);
    }
    std::erase_if(table, [](const auto& entry) { return !entry.second->EchoFlag(); });
}

void PortDiscovery::OpenCandidate(const PortCandidate& candidate, SimpleLog& passLog) {
    // Without parentheses there is no port name to key the table with.
    if (candidate.friendlyName.Find(TString(u"(")) < 0)
        return;
    // A name such as "()" has parentheses but nothing between them and is skipped as well.
    const TString name = candidate.friendlyName.Between(u'(', u')');
    if (name.IsEmpty())
        return;
    if (const auto found = table.find(name); found != table.end()) {
        // A usable port stays open and is not reopened; only its flag is set.
        if (found->second->LineUsable()) {
            found->second->SetEchoFlag(true);
            return;
        }
        table.erase(found); // gone (pulled out): opened anew below, if it is back
    }
    uint32_t errorCode = 0;
    std::unique_ptr<SerialLine> line = opener(candidate.path, errorCode);
    if (!line) {
        // Busy or gone: tried again on the next pass.
        ReportOpenFailure(name, errorCode, passLog);
        return;
    }
    // Clearing the remembered failure means a later failure of this port is logged again, even
    // with the same code.
    reportedOpenFailures.erase(name);
    // When the factory returns null the port stays out of the table, and the next pass tries it
    // again.
    if (std::unique_ptr<ComPort> port = factory(std::move(line), name, candidate.friendlyName))
        table.emplace(name, std::move(port));
}

// Only the first failure of a port and each change of its reason reach the log, so a port that
// stays refused does not write a line every second.
void PortDiscovery::ReportOpenFailure(const TString& name, uint32_t errorCode, SimpleLog& passLog) {
    // first is true only for a port with no remembered failure: code 13 is logged, 13 on the next
    // pass is skipped, and a change to 2 is logged and stored.
    const auto [reported, first] = reportedOpenFailures.try_emplace(name, errorCode);
    if (!first && reported->second == errorCode)
        return;
    reported->second = errorCode;
    passLog.WriteError(TString(u"Open ") + name, errorCode);
    passLog.Write(name + TString(u" cannot be opened: ") + OpenFailureReason(errorCode));
}

std::vector<TString> PortDiscovery::PortNames() const {
    std::vector<TString> names;
    for (const auto& entry : table)
        names.push_back(entry.first);
    return names;
}

void PortDiscovery::Probe() {
    // Empty text serves as the keep-alive probe.
    for (auto& entry : table)
        entry.second->SendText(TString());
}

void PortDiscovery::PollAll() {
    // The loop runs over a copy of the names and looks each port up again, so a handler that takes
    // or destroys ports does not break it; a port removed meanwhile is skipped.
    for (const TString& name : PortNames()) {
        if (ComPort* port = Find(name))
            port->PollInput();
    }
}

std::unique_ptr<ComPort> PortDiscovery::Take(const ComPortBase* port) {
    // Matched by pointer; null when the port is not in the table.
    for (auto entry = table.begin(); entry != table.end(); ++entry) {
        if (entry->second.get() == port) {
            std::unique_ptr<ComPort> taken = std::move(entry->second);
            table.erase(entry);
            return taken;
        }
    }
    return nullptr;
}

void PortDiscovery::DestroyAll() {
    // Emptied first, so a port's destruction never sees a half-cleared table.
    auto ports = std::exchange(table, {});
    ports.clear();
}

ComPort* PortDiscovery::Find(const TString& portName) const {
    const auto found = table.find(portName);
    return found == table.end() ? nullptr : found->second.get();
}
