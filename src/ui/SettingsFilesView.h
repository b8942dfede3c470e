#pragma once
// The settings files on the main window: the header buttons "Записать в файл" and "Считать из
// файла", the button "Заводские настройки", and "last.set" at the end of a session and around
// a device type change. Lives as long as the session and the settings pages it serves.
#include "files/SettingsFile.h"
#include "files/SettingsWindow.h"
#include "files/StoredSettings.h"

#include <QObject>

class DeviceSession;
class MessageSink;
class SettingsPages;
class TForm1;

class SettingsFilesView : public QObject, public SettingsWindow {
public:
    SettingsFilesView(TForm1& window, DeviceSession& session, SettingsPages& pages,
                      MessageSink& messages);
    ~SettingsFilesView() override;
    SettingsFilesView(const SettingsFilesView&) = delete;
    SettingsFilesView& operator=(const SettingsFilesView&) = delete;

    int SelectedDeviceType() const override;
    void SelectDeviceTypeQuietly(int index) override;
    int DeviceTypeFromHardware(const TString& hardwareVersion) const override;
    bool DeviceConnected() const override;
    SettingsFile& File() { return file; }
    bool Ask(const QString& caption, const QString& text) override;
    void Inform(const QString& caption, const QString& text) override;

private:
    void WriteChosenFile();
    void ReadChosenFile();

    TForm1& window;
    DeviceSession& session;
    SettingsPages& pages;
    MessageSink& messages;
    SettingsFile file;
    StoredSettings stored;
};
