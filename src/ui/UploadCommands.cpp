/*
 * Connects the upload buttons and the cancel button to the session's active port and installs the
 * window's close question. A start checks the port and the file and confirms a firmware. It checks
 * the port again, then prepares the group and hands the bytes to the upload code, emitting Started
 * on success. The destructor clears the close question because it captures this.
 */
#include "ui/UploadCommands.h"

#include "qtsupport/QtText.h"
#include "session/CPort.h"
#include "session/DeviceSession.h"
#include "ui/Dialogs.h"
#include "ui/FirmwareQuestion.h"
#include "ui/TForm1.h"
#include "ui/UpdateGroup.h"
#include "upload/Upload.h"
#include "upload/UploadFile.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <vector>

namespace {

constexpr char16_t CancelledByUser[] = u"Отменено пользователем.";

// Sounds, and any value outside the three kinds, fall through to the sounds caption.
QString Caption(UploadKind kind) {
    switch (kind) {
    case UploadKind::Firmware:
        return QStringLiteral("Заливка прошивки");
    case UploadKind::Profile:
        return QStringLiteral("Заливка профиля");
    case UploadKind::Sounds:
        break;
    }
    return QStringLiteral("Заливка звуков");
}

// A failed read gives an empty vector, and StartUpload then skips the firmware question for it.
std::vector<uint8_t> FileBytes(const TString& path) {
    size_t count = 0;
    const std::unique_ptr<uint8_t[]> bytes = ReadWholeFile(path, count);
    if (!bytes)
        return {};
    return std::vector<uint8_t>(bytes.get(), bytes.get() + count);
}

} // namespace

UploadCommands::UploadCommands(DeviceSession& session, TForm1& window, QObject* parent)
    : QObject(parent), session(session), window(window) {
    const UpdateGroup& group = window.Main().Update();
    for (UploadKind kind : {UploadKind::Firmware, UploadKind::Profile, UploadKind::Sounds})
        connect(group.Row(kind).uploadButton, &QPushButton::clicked, this,
                [this, kind] { StartUpload(kind); });
    connect(group.CancelButton(), &QPushButton::clicked, this, &UploadCommands::CancelUpload);
    window.SetCloseQuestion([this] { return MayClose(); });
}

UploadCommands::~UploadCommands() {
    window.SetCloseQuestion({});
}

void UploadCommands::StartUpload(UploadKind kind) {
    if (!session.ActivePort() || session.ActivePort()->UploadRunning())
        return;
    const UpdateGroup& group = window.Main().Update();
    const QString field = group.Row(kind).field->text();
    const TString path = ToTString(field);
    if (!CanReadFile(path))
        return;
    const std::vector<uint8_t> bytes = FileBytes(path);
    const QString fileName = QFileInfo(field).fileName();
    if (kind == UploadKind::Firmware && !bytes.empty() && !ConfirmFirmware(fileName, bytes))
        return;
    // The question ran the event loop: the device may have gone meanwhile.
    CPort* port = session.ActivePort();
    if (!port || port->UploadRunning())
        return;
    group.CancelButton()->setEnabled(true);
    group.ProgressBar()->setMaximum(100);
    group.StatusLabel()->setText(Caption(kind));
    // The call is to the upload code's global function, not this member; Started is emitted only
    // when it reports success.
    if (::StartUpload(*port, kind, bytes, session.HardwareVersion(), ToTString(fileName)))
        emit Started(kind);
}

bool UploadCommands::ConfirmFirmware(const QString& fileName, const std::vector<uint8_t>& bytes) {
    const FirmwareTarget target{fileName, static_cast<int64_t>(bytes.size()),
                                session.HardwareVersion(), session.SerialNumber()};
    return window.GetDialogs().Question(
        QStringLiteral("Вопрос"),
        FirmwareQuestionText(target, CheckFirmwareForm(bytes, session.HardwareVersion())));
}

void UploadCommands::CancelUpload() {
    if (CPort* port = session.ActivePort())
        ::CancelUpload(*port, TString(CancelledByUser));
}

// Closing ends the session; an upload cut off in the middle may leave the device without a
// working firmware, so the user decides.
bool UploadCommands::MayClose() {
    const CPort* port = session.ActivePort();
    if (!port || !port->UploadRunning())
        return true;
    // The device is being told to restart: that finishes first, then the window closes.
    if (!UploadCancellable(*port)) {
        // Returning false keeps the window open for now; the deferred close later runs the whole
        // close query again.
        CloseOnceUploadEnds();
        return false;
    }
    if (!window.GetDialogs().Question(
            QStringLiteral("Вопрос"),
            QStringLiteral("Идёт загрузка в устройство. Прервать её и закрыть программу?")))
        return false;
    // Cancelling before returning true lets the close go on while the upload is stopped.
    CancelUpload();
    return true;
}

void UploadCommands::CloseOnceUploadEnds() {
    // The single-shot connection is dropped after the first UploadEnded. The zero-delay timer
    // closes the window after that signal's handlers have returned rather than inside them.
    connect(
        &session, &DeviceSession::UploadEnded, &window,
        [this] { QTimer::singleShot(0, &window, &QWidget::close); }, Qt::SingleShotConnection);
}
