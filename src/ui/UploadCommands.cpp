#include "ui/UploadCommands.h"

#include "qtsupport/QtText.h"
#include "session/CPort.h"
#include "session/DeviceSession.h"
#include "ui/Dialogs.h"
#include "ui/TForm1.h"
#include "ui/UpdateGroup.h"
#include "upload/Upload.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <vector>

namespace {

constexpr char16_t CancelledByUser[] = u"Отменено пользователем.";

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
    CPort* port = session.ActivePort();
    if (!port)
        return;
    const UpdateGroup& group = window.Main().Update();
    const TString path = ToTString(group.Row(kind).field->text());
    if (!CanReadFile(path))
        return;
    group.CancelButton()->setEnabled(true);
    group.ProgressBar()->setMaximum(100);
    group.StatusLabel()->setText(Caption(kind));
    if (std::unique_ptr<LinkUpload> upload =
            ::StartUpload(*port, kind, FileBytes(path), session.HardwareVersion()))
        port->SetUpload(std::move(upload));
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
    if (!window.GetDialogs().Question(
            QStringLiteral("Вопрос"),
            QStringLiteral("Идёт загрузка в устройство. Прервать её и закрыть программу?")))
        return false;
    CancelUpload();
    return true;
}
