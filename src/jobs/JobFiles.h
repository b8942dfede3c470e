#pragma once
// The settings file side of a job: the files of the pages read and written as the window does,
// with what the window would show in message boxes collected as problems instead.
#include "config/MessageSink.h"
#include "files/SettingsFile.h"
#include "files/SettingsWindow.h"

#include <QStringList>

class JobFiles : private MessageSink, private SettingsWindow {
public:
    explicit JobFiles(SettingsPages& pages) : file(pages, *this, *this) {}

    SettingsFile& File() { return file; }
    // The messages the file's reading showed since the last call.
    QStringList TakeProblems() { return std::exchange(problems, {}); }

private:
    void ShowError(const QString& text, const QString& caption) override {
        problems.append(caption + QStringLiteral(": ") + text);
    }
    // A job never switches the device type: the device's type holds.
    int SelectedDeviceType() const override { return 0; }
    void SelectDeviceTypeQuietly(int) override {}
    int DeviceTypeFromHardware(const TString&) const override { return 0; }
    bool DeviceConnected() const override { return true; }
    bool Ask(const QString&, const QString&) override { return false; }
    void Inform(const QString&, const QString&) override {}

    SettingsFile file;
    QStringList problems;
};
