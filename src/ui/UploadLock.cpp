#include "ui/UploadLock.h"

#include "session/DeviceSession.h"

UploadLock::UploadLock(DeviceSession& session, const std::vector<QWidget*>& controls,
                       QObject* parent)
    : QObject(parent), controls(controls.begin(), controls.end()) {
    connect(&session, &DeviceSession::UploadStarted, this, &UploadLock::Lock);
    connect(&session, &DeviceSession::UploadEnded, this, &UploadLock::Unlock);
    // A session that ends during an upload takes the upload with it without an end message.
    connect(&session, &DeviceSession::Ended, this, &UploadLock::Unlock);
}

void UploadLock::Lock() {
    if (!held.empty())
        return;
    for (const QPointer<QWidget>& control : controls) {
        if (!control)
            continue;
        // The widget's own state: the window may be disabled as a whole just now.
        held.emplace_back(control, !control->testAttribute(Qt::WA_ForceDisabled));
        control->setEnabled(false);
    }
}

void UploadLock::Unlock() {
    for (const auto& [control, wasEnabled] : std::exchange(held, {}))
        if (control)
            control->setEnabled(wasEnabled);
}
