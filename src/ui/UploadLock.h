#pragma once
// While an upload runs the boot loader owns the line: every control that would send something to
// the device is disabled, and each gets back the state it had once the upload is over.
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <utility>
#include <vector>

class DeviceSession;

class UploadLock : public QObject {
    Q_OBJECT

public:
    UploadLock(DeviceSession& session, const std::vector<QWidget*>& controls,
               QObject* parent = nullptr);

private:
    void Lock();
    void Unlock();

    std::vector<QPointer<QWidget>> controls;
    // The controls disabled by the lock and whether each was enabled before.
    std::vector<std::pair<QPointer<QWidget>, bool>> held;
};
