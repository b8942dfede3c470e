#pragma once
// The buttons of the group "Обновление ПО": the three upload buttons start the boot-loader
// upload of their field's file on the session's link (a firmware only once the user has
// confirmed what is about to happen), "Отмена" cancels it, and closing the window during an
// upload asks first.
#include "upload/UploadKind.h"

#include <QObject>

#include <cstdint>
#include <vector>

class DeviceSession;
class Dialogs;
class TForm1;

class UploadCommands : public QObject {
    Q_OBJECT

public:
    UploadCommands(DeviceSession& session, TForm1& window, QObject* parent = nullptr);
    ~UploadCommands() override;

    // Button5, Button6, Button13: nothing without a session, while an upload runs, with an
    // unreadable file, or when the user declines the firmware question.
    void StartUpload(UploadKind kind);
    // Button7.
    void CancelUpload();

signals:
    void Started(UploadKind kind);

private:
    bool ConfirmFirmware(const QString& fileName, const std::vector<uint8_t>& bytes);
    bool MayClose();
    void CloseOnceUploadEnds();

    DeviceSession& session;
    TForm1& window;
};
