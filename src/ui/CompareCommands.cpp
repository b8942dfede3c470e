/*
 * Adds "compare" actions to the menus of the read-file and read-device header buttons. A file
 * comparison chooses a file and lets SettingsFile compare it. A device comparison reads a copy
 * asynchronously, and its callback DeviceCopyRead compares the copy with the pages. Both end in
 * Show, which highlights the differing parameters, replaces any open list and builds a dialog
 * whose apply callback hands the chosen rows' entries to SettingsFile. The deviceCopyRunning flag
 * keeps one device read at a time.
 */
#include "ui/CompareCommands.h"

#include "config/ConfigurationTransfer.h"
#include "config/SettingsPages.h"
#include "files/SettingsFile.h"
#include "qtsupport/QtText.h"
#include "session/DeviceSession.h"
#include "session/DeviceTypes.h"
#include "ui/CompareDialog.h"
#include "ui/HeaderMenus.h"
#include "ui/HeaderPanel.h"
#include "ui/TForm1.h"

#include <QAction>
#include <QFileInfo>
#include <QJsonArray>
#include <QMenu>
#include <QToolButton>

CompareCommands::CompareCommands(TForm1& window, DeviceSession& session, SettingsPages& pages,
                                 ConfigurationTransfer& configuration, SettingsFile& file)
    : window(window), session(session), pages(pages), configuration(configuration), file(file),
      marks(pages.Parameters()),
      compareFile(HeaderButtonMenu(window.Header().Button(HeaderButton::ReadFile))
                      ->addAction(QStringLiteral("Сравнить с файлом…"))),
      compareDevice(HeaderButtonMenu(window.Header().Button(HeaderButton::ReadDevice))
                        ->addAction(QStringLiteral("Сравнить с устройством"))) {
    connect(compareFile, &QAction::triggered, this, &CompareCommands::CompareWithFile);
    connect(compareDevice, &QAction::triggered, this, &CompareCommands::CompareWithDevice);
}

void CompareCommands::CompareWithFile() {
    // Each command requires LeaveFocusedField to succeed first; a false result stops the command.
    if (!pages.LeaveFocusedField())
        return;
    const std::optional<QString> path =
        window.FileDialogs().Choose(FileDialogKind::Settings, window.GetDialogs());
    if (!path)
        return;
    const std::optional<SettingsComparison> comparison = file.CompareWithFile(ToTString(*path));
    // An empty result ends the command without a dialog.
    if (!comparison)
        return;
    QStringList notes;
    // A file made for another hardware type is still compared, with a note naming both types.
    if (comparison->otherHardwareCode)
        notes.append(QStringLiteral("Файл сделан для «%1», страницы — для «%2»: сравниваются "
                                    "параметры, которые есть на страницах.")
                         .arg(DeviceTypeName(*comparison->otherHardwareCode),
                              DeviceTypeNames().value(pages.BuiltTypeIndex())));
    Show(QStringLiteral("Сравнение с файлом %1").arg(QFileInfo(*path).fileName()),
         QStringLiteral("В файле"), *comparison, notes);
}

void CompareCommands::CompareWithDevice() {
    // A press while a copy is being read is ignored.
    if (!pages.LeaveFocusedField() || deviceCopyRunning)
        return;
    if (!session.ActivePort()) {
        window.GetDialogs().Information(QStringLiteral("Подсказка"),
                                        QStringLiteral("Устройство не подключено."));
        return;
    }
    deviceCopyRunning = true;
    // The flag is set before the read starts and cleared in DeviceCopyRead on either outcome.
    configuration.ReadCopy([this](const std::map<int32_t, TString>& texts, bool complete) {
        DeviceCopyRead(texts, complete);
    });
}

void CompareCommands::DeviceCopyRead(const std::map<int32_t, TString>& texts, bool complete) {
    // Cleared before any check, so a failed read allows another attempt.
    deviceCopyRunning = false;
    if (!complete) {
        window.GetDialogs().Error(
            QStringLiteral("Ошибка"),
            QStringLiteral(
                "Связь с устройством потеряна во время считывания: сравнение прервано."));
        return;
    }
    // The scope operator calls the free function, not this class's member of the same name.
    const SettingsComparison comparison = ::CompareWithDevice(pages.Parameters(), texts);
    QStringList notes;
    // Parameters the device left unanswered are counted and reported, not listed as differences.
    if (comparison.unanswered > 0)
        notes.append(
            QStringLiteral("Устройство не ответило для параметров: %1; они не сравнивались.")
                .arg(comparison.unanswered));
    Show(QStringLiteral("Сравнение с устройством %1").arg(ToQString(session.SerialNumber())),
         QStringLiteral("В устройстве"), comparison, notes);
}

void CompareCommands::Show(const QString& title, const QString& otherColumn,
                           const SettingsComparison& comparison, const QStringList& notes) {
    std::vector<int32_t> numbers;
    for (const SettingsDifference& difference : comparison.differences)
        numbers.push_back(difference.number);
    marks.Highlight(numbers);
    // The QPointer is null once the previous dialog was closed, because it deletes itself on
    // close. Closing it here keeps a single list.
    if (dialog)
        dialog->close();
    // The callback sends the JSON entries of the applied rows to the settings file in one call.
    dialog = new CompareDialog(&window, title, otherColumn, comparison, notes,
                               [this](const std::vector<SettingsDifference>& rows) {
                                   QJsonArray entries;
                                   for (const SettingsDifference& row : rows)
                                       entries.append(row.entry);
                                   file.ApplyEntries(entries);
                               });
    dialog->show();
}
