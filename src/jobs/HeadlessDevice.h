#pragma once
// The program around one device without a window, for the command line: discovery, the session
// and its port timer, settings pages that are built but never shown, and the configuration
// transfer. The device is found as discovery finds it and identified by the status poll; then
// the pages of its type are built and the status poll stops, so that only the job talks.
#include "config/ConfigurationTransfer.h"
#include "config/MessageSink.h"
#include "config/SettingsPages.h"
#include "jobs/Job.h"
#include "link/PortDiscovery.h"
#include "session/DeviceSession.h"
#include "session/PortTimer.h"

#include <QObject>
#include <QTabWidget>
#include <QWidget>

#include <memory>

class SimpleLog;
class WritePacer;

class HeadlessDevice : public QObject, private MessageSink {
    Q_OBJECT

public:
    HeadlessDevice(PortEnumerator& enumerator, PortOpener opener, WritePacer& pacer,
                   SimpleLog& log);
    ~HeadlessDevice() override;

    JobContext Context() { return {session, pages, transfer}; }
    DeviceSession& Session() { return session; }
    PortDiscovery& Discovery() { return discovery; }
    PortTimer& Timer() { return portTimer; }
    SettingsPages& Pages() { return pages; }
    // The device is identified (version line and serial number) and its pages are built.
    bool Identified() const { return identified; }

signals:
    void DeviceIdentified();
    // What the window would show in a message box.
    void Message(const QString& text);

private:
    void ShowError(const QString& text, const QString& caption) override;
    void StatusReplied(const TString& line);
    void CheckIdentified();

    PortDiscovery discovery;
    DeviceSession session;
    PortTimer portTimer;
    QWidget window;
    std::unique_ptr<QTabWidget> tabs;
    SettingsPages pages;
    ConfigurationTransfer transfer;
    bool typeKnown = false;
    bool identified = false;
};
