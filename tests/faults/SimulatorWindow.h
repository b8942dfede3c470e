#pragma once
// The whole program in this process against korvan-sim on a pseudo-terminal: the main window and
// its device connection with the system's port opener and write pacer on the real event loop.
// The port list holds the simulator of the moment, so a device can be unplugged and replaced.
#include "common/FakeDialogs.h"
#include "common/TempFolder.h"
#include "qtsupport/QtText.h"
#include "rig/BenchRig.h"
#include "session/CPort.h"
#include "support/SimpleLog.h"
#include "ui/DeviceConnection.h"
#include "ui/HeaderPanel.h"
#include "ui/TForm1.h"
#include "ui/UpdateGroup.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <memory>
#include <optional>
#include <vector>

// The system's ports and the simulators of the moment, as "--port" names them.
class SimulatorPorts : public PortEnumerator {
public:
    std::vector<PortCandidate> List() override {
        std::vector<TString> virtualPorts;
        for (const QString& path : paths)
            virtualPorts.push_back(ToTString(path));
        return SystemPortEnumerator(virtualPorts).List();
    }
    QStringList paths;
};

class SimulatorWindow {
public:
    SimulatorWindow() {
        folder.CopyShippedData();
        log.emplace();
        window = std::make_unique<TForm1>(*log, dialogs);
        connection = std::make_unique<DeviceConnection>(*window, ports, QtPortOpener(),
                                                        WritePacer::Shared());
        window->show();
    }
    ~SimulatorWindow() {
        simulators.clear();
        window->close();
        connection.reset();
        window.reset();
    }

    // Plugs in a simulated device with these options, its traffic logged to trafficLog if one is
    // named; those before are gone.
    bool Plug(const QStringList& arguments, const QString& trafficLog = QString()) {
        simulators.clear();
        ports.paths.clear();
        return PlugAnother(arguments, trafficLog);
    }
    // Plugs in one more device, on a port listed after the others.
    bool PlugAnother(const QStringList& arguments, const QString& trafficLog = QString()) {
        simulators.push_back(std::make_unique<Simulator>(arguments, trafficLog));
        ports.paths.append(simulators.back()->Path());
        return !ports.paths.back().isEmpty();
    }

    // Identified, and the window enabled again.
    bool WaitUntilIdentified(int timeoutMs = 10000) {
        return WaitFor(
            [this] {
                return Port() && !connection->Session().VersionLine().IsEmpty() &&
                       window->isEnabled();
            },
            timeoutMs);
    }
    bool WaitUntilEnded(int timeoutMs = 10000) {
        return WaitFor([this] { return !Port(); }, timeoutMs);
    }

    // Puts the file into the kind's field as the "..." dialog would and clicks its button; the
    // firmware question is answered Yes.
    void Upload(UploadKind kind, const std::string& name, const std::string& bytes) {
        folder.WriteFile(name, bytes);
        Update().Row(kind).field->setText(ToQString(TString((folder.Path() / name).u16string())));
        if (kind == UploadKind::Firmware)
            dialogs.answers.push_back(true);
        Update().Row(kind).uploadButton->click();
    }
    bool Uploading() const { return Port() && Port()->UploadRunning(); }
    const UpdateGroup& Update() const { return window->Main().Update(); }

    CPort* Port() const { return connection->Session().ActivePort(); }
    ParameterModel& Model() { return connection->Settings().Parameters(); }
    void Click(HeaderButton button) { window->Header().Button(button)->click(); }
    QString Status() { return window->Header().StatusLabel()->text(); }

    TempFolder folder;
    FakeDialogs dialogs;
    SimulatorPorts ports;
    std::vector<std::unique_ptr<Simulator>> simulators;
    std::optional<SimpleLog> log;
    std::unique_ptr<TForm1> window;
    std::unique_ptr<DeviceConnection> connection;
};
