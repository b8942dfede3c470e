#pragma once
// The buttons of the group "Обновление ПО": the three upload buttons start the boot-loader
// upload of their field's file on the session's link, "Отмена" cancels it, and closing the window
// during an upload asks first.
#include "upload/UploadKind.h"

#include <QObject>

class DeviceSession;
class Dialogs;
class TForm1;

class UploadCommands : public QObject {
    Q_OBJECT

public:
    UploadCommands(DeviceSession& session, TForm1& window, QObject* parent = nullptr);
    ~UploadCommands() override;

    // Button5, Button6, Button13: nothing without a session or with an unreadable file.
    void StartUpload(UploadKind kind);
    // Button7.
    void CancelUpload();

private:
    bool MayClose();

    DeviceSession& session;
    TForm1& window;
};
