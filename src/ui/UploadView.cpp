#include "ui/UploadView.h"

#include "qtsupport/QtText.h"
#include "session/DeviceSession.h"
#include "ui/TForm1.h"
#include "ui/TerminalGroup.h"
#include "ui/UpdateGroup.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

void ShowUploadProgress(DeviceSession& session, TForm1& window) {
    const UpdateGroup& group = window.Main().Update();
    QLabel* status = group.StatusLabel();
    QProgressBar* bar = group.ProgressBar();
    QPushButton* cancel = group.CancelButton();
    QPushButton* send = window.Main().Terminal().SendButton();
    QObject::connect(&session, &DeviceSession::UploadMessage, status,
                     [status](const TString& text) { status->setText(ToQString(text)); });
    QObject::connect(&session, &DeviceSession::UploadRangeChanged, bar, [bar](int maximum) {
        bar->setMaximum(maximum);
        bar->setValue(0);
    });
    QObject::connect(&session, &DeviceSession::UploadProgressChanged, bar, &QProgressBar::setValue);
    QObject::connect(&session, &DeviceSession::UploadEnded, status,
                     [status, bar, cancel, send](const TString& message) {
                         status->setText(ToQString(message));
                         bar->setValue(0);
                         cancel->setEnabled(false);
                         send->setEnabled(true);
                     });
}
