/*
 * Lets the session drive the screen only through these SessionView overrides, each of which
 * forwards to one widget or timer call.
 */
#pragma once
// The device session's view of the main window: the header, the main page's groups, the page
// control, the wait window and the port timer.
#include "session/SessionView.h"

class PortTimer;
class TForm1;

class WindowSessionView : public SessionView {
public:
    WindowSessionView(TForm1& window, PortTimer& portTimer);

    void ShowWaitWindow() override;
    void CloseWaitWindow() override;
    void ShowConnected(bool connected) override;
    void SetPortLabel(const QString& text) override;
    QString VersionText() const override;
    void SetVersionText(const QString& text) override;
    QString SerialText() const override;
    void SetSerialText(const QString& text) override;
    void SetDeviceTypeListEnabled(bool enabled) override;
    bool MainPageActive() const override;
    void SetStatusText(const QString& text) override;
    bool BatchProgressVisible() const override;
    void AdvanceBatchProgress() override;
    void HideBatchProgress() override;
    void SetUploadStatus(const QString& text) override;
    void SetUploadProgress(int position) override;
    void SetUploadRange(int maximum) override;
    void SetUploadCancelEnabled(bool enabled) override;
    void SetSendEnabled(bool enabled) override;
    void ShowReceivedLine(const TString& line) override;
    void SetPortTimerInterval(int milliseconds) override;
    void HoldPortTimer(int milliseconds) override;
    void HideRadioTab() override;

private:
    // Not owned: the form and the timer are only referenced, so both must outlive this view.
    TForm1& window;
    PortTimer& portTimer;
};
