#pragma once
// The tab "Радиоустройства": the radio device list with its columns, the note, the buttons
// "Удаление выбранного", "Добавление радиоустройств" and "Очистить время", the adding countdown
// and the assignment menu of the list's zone, user and thermometer columns. It owns the radio
// devices and follows the session in RadioTabSession.
#include "devices/RadioDevices.h"

#include <QAction>
#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <array>

class DeviceSession;
class MessageSink;
class PortTimer;
class QLabel;
class QPushButton;
class SettingsPages;
class TForm1;

class RadioTab : public QObject {
    Q_OBJECT

public:
    // "Номер" and the six sub-items.
    static constexpr size_t ListColumns = 7;

    RadioTab(TForm1& window, DeviceSession& session, SettingsPages& pages, PortTimer& portTimer,
             MessageSink& messages);
    // The hooks given to the pages and the port timer go with the tab.
    ~RadioTab() override;
    RadioTab(const RadioTab&) = delete;
    RadioTab& operator=(const RadioTab&) = delete;

    RadioDevices& Devices() { return devices; }
    QPushButton* DeleteButton() const { return deleteButton; }
    QPushButton* AddingButton() const { return addingButton; }
    QPushButton* ClearTimesButton() const { return clearTimesButton; }
    QLabel* CountdownLabel() const { return countdownLabel; }
    QLabel* Note() const { return note; }
    QMenu* AssignMenu() const { return menu; }

    // Shows or hides the tab; hidden, it leaves the adding mode.
    void ShowTab(bool visible);
    // A mouse button pressed on the list (viewport position): the right button over a row's
    // zone, user or thermometer column opens the assignment menu.
    void ShowAssignMenu(Qt::MouseButton button, QPoint position);
    void AssignFromMenu(QAction* item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls(QWidget* page);
    void SetUpColumns();
    void KeepMinimumWidth(int column);
    void FitColumnsToTexts();
    void FitDataColumn();
    // "Удаление выбранного": asks, naming the selected devices, before deleting.
    void ConfirmDeletion();
    void ShowAdding();

    TForm1& window;
    SettingsPages& pages;
    PortTimer& portTimer;
    RadioDevices devices;
    QPushButton* deleteButton;
    QPushButton* addingButton;
    QPushButton* clearTimesButton;
    QLabel* countdownLabel;
    QLabel* note;
    std::array<int, ListColumns> minimumWidths{}; // per list column: captions and entries fit
    QPointer<QMenu> menu;
    QPointer<QAction> currentItem; // the menu item of the row's current value
    int menuColumn = 0;            // the sub-item the menu assigns
};
