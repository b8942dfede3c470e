/*
 * Decides what the status label says after an upload. Started records the kind and clears the
 * expectation. UploadEnded chooses what to wait for from whether an upload really ran and how it
 * ended. SessionEnding adds a lost-connection note. The device's next non-empty version line
 * reports the new firmware or the restored link and clears the expectation.
 */
#include "ui/UploadOutcome.h"

#include "qtsupport/QtText.h"
#include "session/CPort.h"
#include "session/DeviceSession.h"
#include "ui/UploadCommands.h"
#include "upload/UploadMessages.h"

#include <QLabel>

#include <utility>

namespace {

const QString ConnectionLost = QStringLiteral("Связь с устройством потеряна во время загрузки.");

} // namespace

UploadOutcome::UploadOutcome(DeviceSession& session, UploadCommands& uploads, QLabel* status,
                             QObject* parent)
    : QObject(parent), session(session), status(status) {
    connect(&uploads, &UploadCommands::Started, this, [this](UploadKind started) {
        kind = started;
        awaiting = Awaiting::Nothing;
    });
    connect(&session, &DeviceSession::UploadStarted, this, [this] { uploadRan = true; });
    connect(&session, &DeviceSession::UploadEnded, this, &UploadOutcome::UploadEnded);
    connect(&session, &DeviceSession::Ending, this, &UploadOutcome::SessionEnding);
    connect(&session, &DeviceSession::VersionChanged, this, &UploadOutcome::VersionChanged);
}

// A file refused before the upload began says so itself.
void UploadOutcome::UploadEnded(const TString& message) {
    // std::exchange reads and clears the flag set by UploadStarted in one step, readying it for
    // the next upload.
    if (!std::exchange(uploadRan, false))
        awaiting = Awaiting::Nothing;
    else if (!UploadMessages::Succeeded(message))
        awaiting = Awaiting::AfterFailure;
    else if (kind == UploadKind::Firmware)
        awaiting = Awaiting::NewFirmware;
    else
        awaiting = Awaiting::Nothing;
}

// A firmware that went through ends the session on purpose; anything else is a loss.
void UploadOutcome::SessionEnding() {
    const CPort* port = session.ActivePort();
    // An upload still running as the session ends means the link dropped mid-transfer, so the next
    // version line is taken as a reconnection.
    if (port && port->UploadRunning()) {
        status->setText(ConnectionLost);
        awaiting = Awaiting::Reconnection;
    } else if (awaiting == Awaiting::AfterFailure) {
        QString failure = status->text();
        // The failure text gets a closing full stop before the lost-connection sentence is
        // appended.
        if (!failure.endsWith(u'.'))
            failure += u'.';
        status->setText(failure + u' ' + ConnectionLost);
        awaiting = Awaiting::Reconnection;
    }
}

void UploadOutcome::VersionChanged(const TString& line) {
    // An empty version line changes nothing and keeps the expectation for a later line.
    if (line.IsEmpty())
        return;
    if (awaiting == Awaiting::NewFirmware)
        status->setText(QStringLiteral("Прошивка записана. ") + ToQString(line));
    else if (awaiting == Awaiting::Reconnection)
        status->setText(QStringLiteral("Связь восстановлена, загрузка не завершена."));
    awaiting = Awaiting::Nothing;
}
