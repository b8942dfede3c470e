#pragma once
// What the device session shows and switches on the main window. The window implements it;
// the session never sees a widget.
#include "support/TString.h"

#include <QString>

class SessionView {
public:
    virtual ~SessionView() = default;

    // Wait window "Устройство подключено. Инициализация..."; the main window is disabled while it
    // is shown. Closing when it is not shown does nothing.
    virtual void ShowWaitWindow() = 0;
    virtual void CloseWaitWindow() = 0;

    // Header pictures and the group "Подключение".
    virtual void ShowConnected(bool connected) = 0;
    virtual void SetPortLabel(const QString& text) = 0;
    virtual QString VersionText() const = 0;
    virtual void SetVersionText(const QString& text) = 0;
    virtual QString SerialText() const = 0;
    virtual void SetSerialText(const QString& text) = 0;
    virtual void SetDeviceTypeListEnabled(bool enabled) = 0;
    // The first tab, "Главная", is the active page.
    virtual bool MainPageActive() const = 0;

    // Status label and batch progress bar under the header.
    virtual void SetStatusText(const QString& text) = 0;
    virtual bool BatchProgressVisible() const = 0;
    virtual void AdvanceBatchProgress() = 0;
    virtual void HideBatchProgress() = 0;

    // Group "Обновление ПО".
    virtual void SetUploadStatus(const QString& text) = 0;
    virtual void SetUploadProgress(int position) = 0;
    virtual void SetUploadRange(int maximum) = 0;
    virtual void SetUploadCancelEnabled(bool enabled) = 0;

    // Terminal.
    virtual void SetSendEnabled(bool enabled) = 0;
    virtual void ShowReceivedLine(const TString& line) = 0;

    // Port timer: 1000 ms without a session, 100 ms with one.
    virtual void SetPortTimerInterval(int milliseconds) = 0;
    // Stops the port timer and starts it again after the given time, without blocking.
    virtual void HoldPortTimer(int milliseconds) = 0;

    virtual void HideRadioTab() = 0;
};
