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

// The system's ports and the simulator of the moment, as "--port" names it.
class SimulatorPorts : public PortEnumerator {
public:
    std::vector<PortCandidate> List() override {
        return SystemPortEnumerator(path.isEmpty() ? std::vector<TString>{}
                                                   : std::vector<TString>{ToTString(path)})
            .List();
    }
    QString path;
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
        simulator.reset();
        window->close();
        connection.reset();
        window.reset();
    }

    // Plugs in a simulated device with these options; the one before is gone.
    bool Plug(const QStringList& arguments) {
        simulator.reset();
        simulator.emplace(arguments);
        ports.path = simulator->Path();
        return !ports.path.isEmpty();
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
    std::optional<Simulator> simulator;
    std::optional<SimpleLog> log;
    std::unique_ptr<TForm1> window;
    std::unique_ptr<DeviceConnection> connection;
};
