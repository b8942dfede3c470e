/*
 * Builds the main window: a header along the top, and below it a page control holding the main
 * page (scrolling in a small window) and the radio page with its list. Other parts plug in through
 * stored handlers for device type change, the wheel, close checks and the close hook, which the
 * window calls only if they are set. At start it prefills two upload fields from the working
 * folder and restores the dialogs' file names and the terminal history; on close it writes them
 * back once. A wait window disables the main window while it shows.
 */
#include "ui/TForm1.h"

#include "qtsupport/Anchoring.h"
#include "support/SimpleLog.h"
#include "ui/ConnectionGroup.h"
#include "ui/PageControl.h"
#include "ui/Pictures.h"
#include "ui/TForm2.h"
#include "ui/TerminalFile.h"
#include "ui/TerminalGroup.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QTreeWidget>
#include <QWheelEvent>

namespace {

constexpr QSize ClientSize(1017, 647);
constexpr QSize MinimumSize(610, 400);
constexpr int DialogUnwindDelay = 50; // ms

// Tahoma 8 pt where it is installed, else a sans font of about its width, else the system's.
QFont WindowFont() {
    const QStringList installed = QFontDatabase::families();
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // The first installed family wins; the point size is set afterwards, so even the system font
    // ends up at 8 pt.
    for (const QString& family :
         {QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed")})
        if (installed.contains(family)) {
            font.setFamily(family);
            break;
        }
    font.setPointSize(8);
    return font;
}

// Sounds falls through to the return after the switch, and so does any value outside the enum.
FileDialogKind DialogOf(UploadKind kind) {
    switch (kind) {
    case UploadKind::Firmware:
        return FileDialogKind::Firmware;
    case UploadKind::Profile:
        return FileDialogKind::Profile;
    case UploadKind::Sounds:
        break;
    }
    return FileDialogKind::Sounds;
}

// The page never gets smaller than its design size: in a smaller window it scrolls instead of
// squeezing its controls into each other. At the design size nothing scrolls or moves.
QScrollArea* ScrollingHolder(QWidget* parent, QWidget* page) {
    auto* holder = new QScrollArea(parent);
    holder->setFrameShape(QFrame::NoFrame);
    holder->setWidgetResizable(true);
    // The minimum comes from the page's current size, so the page must already have its design
    // size when it is wrapped.
    page->setMinimumSize(page->size());
    holder->setWidget(page);
    return holder;
}

QString FirstFileMatching(const QString& pattern) {
    // Searches the current working folder, sorted by name; the first match wins, and no match
    // gives an empty text.
    const QStringList found = QDir().entryList({pattern}, QDir::Files, QDir::Name);
    return found.isEmpty() ? QString() : found.first();
}

} // namespace

TForm1::TForm1(SimpleLog& generalLog, Dialogs& dialogs, QStringList virtualPorts)
    : generalLog(generalLog), dialogs(dialogs), virtualPorts(std::move(virtualPorts)) {
    setWindowTitle(QStringLiteral("Программатор Тернвелл 1.5.6"));
    setFont(WindowFont());
    resize(ClientSize);
    setMinimumSize(MinimumSize);
    // Centres on the available screen area: for a 1920×1040 area and a 1017×647 window, the
    // centres are (959,519) and (508,323), so the window moves to (451,196).
    move(screen()->availableGeometry().center() - rect().center());

    header = new HeaderPanel(this);
    Anchor(header, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge);
    CreatePages();

    generalLog.Write(u"Program OPENED");
    PrefillUploadFiles();
    RestoreTerminalFile();
    pageControl->setTabVisible(RadioTab, false);
}

TForm1::~TForm1() = default;

QTabWidget* TForm1::Pages() const {
    return pageControl;
}

void TForm1::CreatePages() {
    pageControl = new PageControl(this);
    // The pages fill the window below the header's fixed height, and the anchors keep that layout
    // as the window resizes.
    pageControl->setGeometry(0, HeaderPanel::Height, width(), height() - HeaderPanel::Height);
    Anchor(pageControl, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);

    // The radio page goes in first: the tab bar's height, and so the pages' size, is known once
    // it has a tab with a picture.
    radioPage = new QWidget(pageControl);
    pageControl->addTab(radioPage, Pictures::RadioTabIcon(), QStringLiteral("Радиоустройства"));
    const QSize pageSize = pageControl->PageSize();
    // The main page is built with the page size measured after the radio tab was added.
    mainPage = new MainPage(pageControl, pageSize);
    // Inserting at MainTab puts the main page before the radio page, although it was created
    // second.
    pageControl->insertTab(MainTab, ScrollingHolder(pageControl, mainPage), Pictures::MainTabIcon(),
                           QStringLiteral("Главная"));
    pageControl->setCurrentIndex(MainTab);

    radioPage->resize(pageSize);
    radioList = new QTreeWidget(radioPage);
    radioList->setGeometry(16, 16, 976, 339);
    Anchor(radioList, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);

    QComboBox* deviceTypes = mainPage->Connection().DeviceTypeList();
    // activated fires only on the user's choice, not on setCurrentIndex, so code that sets the
    // list never reaches this handler; an unset handler makes it a no-op.
    connect(deviceTypes, &QComboBox::activated, this, [this] {
        if (deviceTypeChanged)
            deviceTypeChanged();
    });
    TerminalGroup& terminal = mainPage->Terminal();
    connect(&terminal, &TerminalGroup::SaveRequested, this,
            [this, &terminal] { terminal.SaveTranscript(dialogs); });
    // Each browse button opens the dialog kind of its own row; kind is captured by value in each
    // pass of the loop.
    for (UploadKind kind : {UploadKind::Firmware, UploadKind::Profile, UploadKind::Sounds})
        connect(mainPage->Update().Row(kind).browseButton, &QPushButton::clicked, this,
                [this, kind] { ChooseUploadFile(kind); });
}

void TForm1::PrefillUploadFiles() {
    const UpdateGroup& update = mainPage->Update();
    // Only the firmware and profile fields are prefilled; the sounds field keeps its text.
    update.Row(UploadKind::Firmware).field->setText(FirstFileMatching(QStringLiteral("*.enc")));
    update.Row(UploadKind::Profile).field->setText(FirstFileMatching(QStringLiteral("*.evc")));
}

void TForm1::RestoreTerminalFile() {
    const TerminalFileContents contents = TerminalFile::Read();
    fileDialogs.RestoreFileNames(contents.dialogFileNames);
    mainPage->Terminal().SetHistory(contents.history);
}

void TForm1::SaveTerminalFile() const {
    TerminalFileContents contents;
    contents.dialogFileNames = fileDialogs.FileNames();
    contents.history = mainPage->Terminal().History();
    TerminalFile::Write(contents);
}

void TForm1::ChooseUploadFile(UploadKind kind) {
    // A cancelled dialog leaves the field unchanged.
    if (const auto chosen = fileDialogs.Choose(DialogOf(kind), dialogs))
        mainPage->Update().Row(kind).field->setText(*chosen);
}

void TForm1::ShowWaitWindow() {
    // A second call while the wait window is up does nothing, so the window is disabled once and
    // enabled again once.
    if (waitWindow)
        return;
    setEnabled(false);
    waitWindow = new TForm2(this);
    waitWindow->show();
}

void TForm1::CloseWaitWindow() {
    if (!waitWindow)
        return;
    delete waitWindow;
    setEnabled(true);
    // After the window is enabled again, raising and activating it gives it back the focus.
    raise();
    activateWindow();
}

void TForm1::BringToFront() {
    // showNormal also restores a minimized window before it is raised.
    showNormal();
    raise();
    activateWindow();
}

void TForm1::CloseOnRequest() {
    if (QWidget* dialog = QApplication::activeModalWidget()) {
        dialog->close();
        // Later, once the dialog's event loop has returned to its caller.
        QTimer::singleShot(DialogUnwindDelay, this, &TForm1::CloseOnRequest);
        return;
    }
    closingOnRequest = true; // nobody may be there to answer a question
    close();
}

void TForm1::wheelEvent(QWheelEvent* event) {
    const QPoint position = event->globalPosition().toPoint();
    // The handler receives the global cursor position and the vertical delta, 120 per notch on a
    // common mouse. If it returns true the event is taken; otherwise the widget's default handling
    // runs.
    if (wheelHandler && wheelHandler(position, event->angleDelta().y()))
        event->accept();
    else
        QWidget::wheelEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event) {
    // refused is true only when a check is set and returns false; an unset check never blocks
    // closing.
    const auto refused = [](const std::function<bool()>& check) { return check && !check(); };
    // Once closed, or when closing on request, the checks are skipped. The pages' check runs
    // first, and if it refuses, the close question is never asked.
    if (!closed && !closingOnRequest && (refused(pagesCloseCheck) || refused(closeQuestion))) {
        event->ignore();
        return;
    }
    // The closed flag makes the hook, the terminal file save and both log lines run only once,
    // even if close events repeat.
    if (!closed) {
        closed = true;
        generalLog.Write(u"CloseQuery received");
        if (closeHook)
            closeHook();
        SaveTerminalFile();
        generalLog.Write(u"Program CLOSED");
    }
    event->accept();
}
