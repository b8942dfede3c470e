#pragma once
// The connected device on the main window: constructs port discovery, the session and its port
// timer, and the parts of the program that follow the session (status panel, device commands,
// settings pages, radio devices tab, uploads, the window's groups). Each part connects itself to
// the session in its own file. Created after the window; the window's close handler ends
// everything it runs.
#include "config/ConfigurationTransfer.h"
#include "config/SettingsPages.h"
#include "devices/DeviceCommands.h"
#include "devices/StatusPanel.h"
#include "link/PortDiscovery.h"
#include "session/DeviceSession.h"
#include "session/PortTimer.h"
#include "ui/CompareCommands.h"
#include "ui/DialogAdapters.h"
#include "ui/PagesStateView.h"
#include "ui/RadioTab.h"
#include "ui/SeriesCommands.h"
#include "ui/SettingsFilesView.h"
#include "ui/UploadCommands.h"
#include "ui/UploadLock.h"
#include "ui/UploadOutcome.h"
#include "ui/WriteReportView.h"

class TForm1;
class WritePacer;

class DeviceConnection {
public:
    // enumerator and opener find and open the serial ports; pacer paces every write and gives
    // the clock of the link's time-outs.
    DeviceConnection(TForm1& window, PortEnumerator& enumerator, PortOpener opener,
                     WritePacer& pacer);
    ~DeviceConnection();
    DeviceConnection(const DeviceConnection&) = delete;
    DeviceConnection& operator=(const DeviceConnection&) = delete;

    DeviceSession& Session() { return session; }
    PortDiscovery& Discovery() { return discovery; }
    PortTimer& Timer() { return portTimer; }
    StatusPanel& Status() { return statusPanel; }
    SettingsPages& Settings() { return settingsPages; }
    ConfigurationTransfer& Configuration() { return configuration; }
    const PagesStateView& PagesState() const { return pagesState; }
    const WriteReportView& Report() const { return writeReport; }
    RadioTab& Radio() { return radioTab; }
    CompareCommands& Compare() { return compare; }
    SeriesCommands& Series() { return series; }

private:
    TForm1& window;
    DialogQuestions questions;
    DialogMessages messages;
    PortDiscovery discovery;
    DeviceSession session;
    PortTimer portTimer;
    SettingsPages settingsPages;
    ConfigurationTransfer configuration;
    PagesStateView pagesState;
    WriteReportView writeReport;
    SettingsFilesView settingsFiles;
    CompareCommands compare;
    SeriesCommands series;
    RadioTab radioTab;
    StatusPanel statusPanel;
    DeviceCommands commands;
    UploadCommands uploads;
    UploadOutcome uploadOutcome;
    UploadLock uploadLock;
};
