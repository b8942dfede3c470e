#include "ui/UploadView.h"

#include "link/Clock.h"
#include "qtsupport/QtText.h"
#include "session/DeviceSession.h"
#include "ui/TForm1.h"
#include "ui/TerminalGroup.h"
#include "ui/UpdateGroup.h"
#include "upload/UploadEstimate.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <memory>

namespace {

void ShowRate(DeviceSession& session, QLabel* rate, const Clock& clock) {
    auto estimate = std::make_shared<UploadEstimate>();
    // The upload reports its range in bytes once the transfer proper begins.
    QObject::connect(&session, &DeviceSession::UploadRangeChanged, rate,
                     [estimate, rate, &clock](int maximum) {
                         estimate->Start(maximum, clock.TickMs());
                         rate->clear();
                     });
    QObject::connect(&session, &DeviceSession::UploadProgressChanged, rate,
                     [estimate, rate, &clock](int position) {
                         rate->setText(estimate->Text(position, clock.TickMs()));
                     });
    QObject::connect(&session, &DeviceSession::UploadEnded, rate, &QLabel::clear);
}

} // namespace

void ShowUploadProgress(DeviceSession& session, TForm1& window, const Clock& clock) {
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
    ShowRate(session, group.RateLabel(), clock);
}
