#pragma once
// What the upload status says after an upload: that the connection was lost during it (or right
// after it failed, while the device may still sit in its boot loader), that it is back once it is
// identified again after such a loss, and after a firmware upload the version line the restarted
// device reports, so that the user sees whether the update took.
#include "upload/UploadKind.h"

#include <QObject>

class DeviceSession;
class QLabel;
class TString;
class UploadCommands;

class UploadOutcome : public QObject {
    Q_OBJECT

public:
    UploadOutcome(DeviceSession& session, UploadCommands& uploads, QLabel* status,
                  QObject* parent = nullptr);

private:
    enum class Awaiting { Nothing, NewFirmware, AfterFailure, Reconnection };

    void UploadEnded(const TString& message);
    void SessionEnding();
    void VersionChanged(const TString& line);

    DeviceSession& session;
    QLabel* status;
    UploadKind kind = UploadKind::Firmware;
    Awaiting awaiting = Awaiting::Nothing;
    bool uploadRan = false;
};
