#pragma once
// "Сравнить с файлом…" and "Сравнить с устройством": menus of the header buttons that read a file
// and read the device. Nothing is applied: the differences are listed in a dialog and their
// controls highlighted; the user applies rows from the list.
#include "config/ComparisonMarks.h"
#include "files/SettingsComparison.h"
#include "ui/CompareDialog.h"

#include <QObject>
#include <QPointer>

class ConfigurationTransfer;
class DeviceSession;
class QAction;
class SettingsFile;
class SettingsPages;
class TForm1;

class CompareCommands : public QObject {
public:
    CompareCommands(TForm1& window, DeviceSession& session, SettingsPages& pages,
                    ConfigurationTransfer& configuration, SettingsFile& file);

    QAction* CompareFileAction() const { return compareFile; }
    QAction* CompareDeviceAction() const { return compareDevice; }
    const ComparisonMarks& Marks() const { return marks; }
    // The open list of the last comparison, if any.
    CompareDialog* Dialog() const { return dialog; }

    void CompareWithFile();
    void CompareWithDevice();

private:
    void DeviceCopyRead(const std::map<int32_t, TString>& texts, bool complete);
    void Show(const QString& title, const QString& otherColumn,
              const SettingsComparison& comparison, const QStringList& notes);

    TForm1& window;
    DeviceSession& session;
    SettingsPages& pages;
    ConfigurationTransfer& configuration;
    SettingsFile& file;
    ComparisonMarks marks;
    QAction* compareFile;
    QAction* compareDevice;
    QPointer<CompareDialog> dialog;
    bool deviceCopyRunning = false;
};
