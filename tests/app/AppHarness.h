#pragma once
// The whole program against the simulated device: the main window with its device connection,
// an in-memory port to the device model and a manual clock. The port timer fires whenever its
// interval has passed on that clock; real-time timers never fire.
#include "common/FakeDialogs.h"
#include "common/TempFolder.h"
#include "session/CPort.h"
#include "session/ModelLine.h"
#include "support/SimpleLog.h"
#include "ui/DeviceConnection.h"
#include "ui/TForm1.h"

#include <memory>
#include <optional>

class AppHarness : public ModelLine {
public:
    explicit AppHarness(DeviceOptions options = {}) : ModelLine(std::move(options)) {
        folder.CopyShippedData();
        log.emplace();
        window = std::make_unique<TForm1>(*log, dialogs);
        connection = std::make_unique<DeviceConnection>(*window, enumerator, Opener(), pacer);
    }

    ~AppHarness() { Close(); }

    // The window's close query, then everything goes in the program's order.
    void Close() {
        if (window)
            window->close();
        connection.reset();
        window.reset();
        log.reset();
    }

    void Run(uint32_t ms) { RunPortTimer(connection->Timer(), ms); }

    bool RunUntilConnected(uint32_t most = 5000) {
        for (uint32_t waited = 0; waited < most && !Port(); waited += StepMs)
            Run(StepMs);
        return Port() != nullptr;
    }

    CPort* Port() const { return connection->Session().ActivePort(); }
    MainPage& Main() const { return window->Main(); }

    TempFolder folder;
    FakeDialogs dialogs;
    std::optional<SimpleLog> log;
    std::unique_ptr<TForm1> window;
    std::unique_ptr<DeviceConnection> connection;
};
