#include "ui/UploadView.h"

#include "link/Clock.h"
#include "qtsupport/QtText.h"
#include "session/CPort.h"
#include "session/DeviceSession.h"
#include "ui/TForm1.h"
#include "ui/TerminalGroup.h"
#include "ui/UpdateGroup.h"
#include "upload/UploadEstimate.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// The rate and the time left, from the first confirmed data on: the boot prompt before it counts
// prompts, not bytes.
void ShowRate(DeviceSession& session, QLabel* rate, QProgressBar* bar, const Clock& clock) {
    auto estimate = std::make_shared<std::optional<UploadEstimate>>();
    QObject::connect(&session, &DeviceSession::UploadStarted, rate, [estimate, rate] {
        estimate->reset();
        rate->clear();
    });
    QObject::connect(&session, &DeviceSession::UploadTransferStarted, rate,
                     [estimate, bar, &clock] {
                         estimate->emplace();
                         (*estimate)->Start(bar->maximum(), bar->value(), clock.TickMs());
                     });
    QObject::connect(&session, &DeviceSession::UploadProgressChanged, rate,
                     [estimate, rate, &clock](int position) {
                         if (*estimate)
                             rate->setText((*estimate)->Text(position, clock.TickMs()));
                     });
    QObject::connect(&session, &DeviceSession::UploadEnded, rate, &QLabel::clear);
    QObject::connect(&session, &DeviceSession::Ended, rate, &QLabel::clear);
}

// The bar counts prompts until the data goes out; its percentage means something only then.
void ShowProgress(DeviceSession& session, QProgressBar* bar, QPushButton* cancel) {
    bar->setFormat(QStringLiteral("%p %"));
    bar->setTextVisible(false);
    QObject::connect(&session, &DeviceSession::UploadStarted, bar,
                     [bar] { bar->setTextVisible(false); });
    QObject::connect(&session, &DeviceSession::UploadRangeChanged, bar, [bar](int maximum) {
        bar->setMaximum(maximum);
        bar->setValue(0);
    });
    QObject::connect(&session, &DeviceSession::UploadTransferStarted, bar,
                     [bar] { bar->setTextVisible(true); });
    // The last block counts whole and may pass the end; a full bar also means the device is
    // being told to restart, which must not be cut off.
    QObject::connect(&session, &DeviceSession::UploadProgressChanged, bar,
                     [bar, cancel](int position) {
                         bar->setValue(std::min(position, bar->maximum()));
                         if (bar->isTextVisible() && bar->value() == bar->maximum())
                             cancel->setEnabled(false);
                     });
}

// A bar that reached its end stays full; any other end empties it.
void EndProgress(QProgressBar* bar) {
    if (bar->isTextVisible() && bar->value() == bar->maximum())
        return;
    bar->setValue(0);
    bar->setTextVisible(false);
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
    ShowProgress(session, bar, cancel);
    QObject::connect(&session, &DeviceSession::UploadEnded, status,
                     [status, bar, cancel, send](const TString& message) {
                         status->setText(ToQString(message));
                         EndProgress(bar);
                         cancel->setEnabled(false);
                         send->setEnabled(true);
                     });
    // The device went while an upload ran: the upload went with the session, without an end.
    QObject::connect(&session, &DeviceSession::Ending, bar, [&session, bar, cancel] {
        const CPort* port = session.ActivePort();
        if (!port || !port->UploadRunning())
            return;
        bar->setValue(0);
        bar->setTextVisible(false);
        cancel->setEnabled(false);
    });
    ShowRate(session, group.RateLabel(), bar, clock);
}
