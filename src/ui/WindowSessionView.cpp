/*
 * Carries out each SessionView call as one step on the main window's widgets or on the port timer,
 * reaching each widget afresh through the window's accessors on every call instead of holding it.
 * The class keeps no state beyond its two references, so the calls may come in any order. Reads
 * such as VersionText and SerialText return whatever the widgets hold at that moment.
 */
#include "ui/WindowSessionView.h"

#include "ui/ConnectionGroup.h"
#include "ui/PortTimer.h"
#include "ui/TForm1.h"
#include "ui/TerminalGroup.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

WindowSessionView::WindowSessionView(TForm1& window, PortTimer& portTimer)
    : window(window), portTimer(portTimer) {}

void WindowSessionView::ShowWaitWindow() {
    window.ShowWaitWindow();
}

void WindowSessionView::CloseWaitWindow() {
    window.CloseWaitWindow();
}

void WindowSessionView::ShowConnected(bool connected) {
    window.Header().ShowConnected(connected);
}

void WindowSessionView::SetPortLabel(const QString& text) {
    window.Main().Connection().PortLabel()->setText(text);
}

QString WindowSessionView::VersionText() const {
    return window.Main().Connection().VersionLabel()->text();
}

void WindowSessionView::SetVersionText(const QString& text) {
    window.Main().Connection().VersionLabel()->setText(text);
}

QString WindowSessionView::SerialText() const {
    return window.Main().Connection().SerialNumberField()->text();
}

void WindowSessionView::SetSerialText(const QString& text) {
    window.Main().Connection().SerialNumberField()->setText(text);
}

void WindowSessionView::SetDeviceTypeListEnabled(bool enabled) {
    window.Main().Connection().DeviceTypeList()->setEnabled(enabled);
}

// True only while the page control shows the main tab; any other page gives false.
bool WindowSessionView::MainPageActive() const {
    return window.Pages()->currentIndex() == TForm1::MainTab;
}

void WindowSessionView::SetStatusText(const QString& text) {
    window.Header().StatusLabel()->setText(text);
}

// Whether the bar was shown, also while the window itself is not (yet) on the screen.
bool WindowSessionView::BatchProgressVisible() const {
    // isHidden reports only the bar's own hidden flag, whereas isVisible would also be false while
    // any parent is hidden.
    return !window.Header().BatchProgressBar()->isHidden();
}

void WindowSessionView::AdvanceBatchProgress() {
    QProgressBar* bar = window.Header().BatchProgressBar();
    // Steps the value by one without touching the range; QProgressBar ignores a value outside its
    // range, so steps past the maximum leave the bar unchanged.
    bar->setValue(bar->value() + 1);
}

void WindowSessionView::HideBatchProgress() {
    window.Header().BatchProgressBar()->hide();
}

void WindowSessionView::SetUploadStatus(const QString& text) {
    window.Main().Update().StatusLabel()->setText(text);
}

void WindowSessionView::SetUploadProgress(int position) {
    window.Main().Update().ProgressBar()->setValue(position);
}

void WindowSessionView::SetUploadRange(int maximum) {
    QProgressBar* bar = window.Main().Update().ProgressBar();
    // Zeroed after the new maximum is set, so the bar starts empty even when its old value still
    // fits the new range.
    bar->setMaximum(maximum);
    bar->setValue(0);
}

void WindowSessionView::SetUploadCancelEnabled(bool enabled) {
    window.Main().Update().CancelButton()->setEnabled(enabled);
}

void WindowSessionView::SetSendEnabled(bool enabled) {
    window.Main().Terminal().SendButton()->setEnabled(enabled);
}

void WindowSessionView::ShowReceivedLine(const TString& line) {
    window.Main().Terminal().Output(TerminalDirection::Received, line);
}

void WindowSessionView::SetPortTimerInterval(int milliseconds) {
    portTimer.SetInterval(milliseconds);
}

void WindowSessionView::HoldPortTimer(int milliseconds) {
    portTimer.Hold(milliseconds);
}

void WindowSessionView::HideRadioTab() {
    // Only hides the tab: the page stays in the control, so tab indices such as MainTab, used by
    // MainPageActive, keep their meaning.
    window.Pages()->setTabVisible(TForm1::RadioTab, false);
}
