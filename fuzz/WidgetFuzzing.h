#pragma once
// What a fuzz target over real widgets needs: an application object on the offscreen platform,
// logs on the null device, and the allocations Qt and the font libraries keep until the process
// ends left out of the leak report. Included by one file per target.
#include "QuietLog.h"

#include <QApplication>
#include <QByteArray>

// Starts the application, then makes the target's fixture once for the whole run.
template <class Fixture> Fixture* StartWidgetFuzzing(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(*argc, *argv);
    SendLogsToNullDevice();
    static Fixture fixture;
    return &fixture;
}

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libQt6\n";
}
