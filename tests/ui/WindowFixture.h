#pragma once
// A main window in a temporary working folder, with scripted dialogs and its own general log.
#include "common/FakeDialogs.h"
#include "common/TempFolder.h"
#include "support/SimpleLog.h"
#include "ui/TForm1.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

class WindowFixture : public testing::Test {
protected:
    // Files the window reads at start-up must be written before this.
    TForm1& Open(QStringList ports = {}) {
        if (!log)
            log.emplace();
        window = std::make_unique<TForm1>(*log, dialogs, std::move(ports));
        return *window;
    }
    // Closes and destroys the window, then the log (which writes " Closing logs").
    void CloseAll() {
        if (window)
            window->close();
        window.reset();
        log.reset();
    }
    void TearDown() override { CloseAll(); }

    TempFolder folder;
    FakeDialogs dialogs;
    std::optional<SimpleLog> log;
    std::unique_ptr<TForm1> window;
};
