#pragma once
// The main window. It builds the header, the page control with the main page and the radio
// devices page, restores and saves "terminal.txt", and runs start-up and close in their order.
// The session, the status panel and the settings pages plug in through the accessors and hooks.
#include "ui/FileDialogMemory.h"
#include "ui/HeaderPanel.h"
#include "ui/MainPage.h"
#include "ui/TForm2.h"
#include "ui/UpdateGroup.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class Dialogs;
class QTabWidget;
class PageControl;
class QTreeWidget;
class SimpleLog;

class TForm1 : public QWidget {
    Q_OBJECT

public:
    static constexpr int MainTab = 0;
    static constexpr int RadioTab = 1;

    // virtualPorts: the "--port" paths, candidates of every discovery pass.
    TForm1(SimpleLog& generalLog, Dialogs& dialogs, QStringList virtualPorts = {});
    ~TForm1() override;

    SimpleLog& GeneralLog() const { return generalLog; }
    Dialogs& GetDialogs() const { return dialogs; }
    const QStringList& VirtualPorts() const { return virtualPorts; }
    FileDialogMemory& FileDialogs() { return fileDialogs; }

    HeaderPanel& Header() const { return *header; }
    MainPage& Main() const { return *mainPage; }
    QTabWidget* Pages() const;
    QWidget* RadioPage() const { return radioPage; }
    QTreeWidget* RadioList() const { return radioList; }

    // Runs in the close query after "CloseQuery received": ends the session.
    void SetCloseHook(std::function<void()> hook) { closeHook = std::move(hook); }
    // Asked before the window closes, unless a termination request closes it: false keeps it open.
    void SetCloseQuestion(std::function<bool()> question) { closeQuestion = std::move(question); }
    // The settings pages' part of that, asked first: the focused field and unwritten changes.
    void SetPagesCloseCheck(std::function<bool()> check) { pagesCloseCheck = std::move(check); }
    // Runs when the user picks another device type (not when the program selects one).
    void SetDeviceTypeChangeHandler(std::function<void()> handler) {
        deviceTypeChanged = std::move(handler);
    }

    // Wheel events no control under the mouse took; the handler returns whether it scrolled.
    void SetWheelHandler(std::function<bool(QPoint globalPosition, int delta)> handler) {
        wheelHandler = std::move(handler);
    }

    // The wait window: shown disables this window, closed enables it and brings it to the front.
    void ShowWaitWindow();
    void CloseWaitWindow();
    TForm2* WaitWindow() const { return waitWindow; }

    // Shows the window in front, as asked by a second start of the program.
    void BringToFront();
    // Closes the window as the user would, when the system asks the program to end. Open
    // dialogs are dismissed first, so the handler that opened one has returned before the close
    // query ends the session.
    void CloseOnRequest();

protected:
    void closeEvent(QCloseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void CreatePages();
    void PrefillUploadFiles();
    void RestoreTerminalFile();
    void SaveTerminalFile() const;
    void ChooseUploadFile(UploadKind kind);

    SimpleLog& generalLog;
    Dialogs& dialogs;
    const QStringList virtualPorts;
    FileDialogMemory fileDialogs;

    HeaderPanel* header;
    PageControl* pageControl;
    MainPage* mainPage;
    QWidget* radioPage;
    QTreeWidget* radioList;
    QPointer<TForm2> waitWindow;

    std::function<void()> closeHook;
    std::function<bool()> closeQuestion;
    std::function<bool()> pagesCloseCheck;
    std::function<void()> deviceTypeChanged;
    std::function<bool(QPoint, int)> wheelHandler;
    bool closed = false;
    bool closingOnRequest = false;
};
