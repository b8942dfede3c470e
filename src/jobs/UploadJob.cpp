/*
 * Uploads a firmware file. Start reads the whole file and refuses it when it is empty or its form
 * does not fit the device's hardware version. It then passes on the session's upload messages and
 * its progress in tenths, and starts the upload on the active port. UploadEnded decides the
 * outcome from its message, and the end of the session means the device was lost.
 */
#include "jobs/UploadJob.h"

#include "qtsupport/QtText.h"
#include "session/CPort.h"
#include "session/DeviceSession.h"
#include "upload/Upload.h"
#include "upload/UploadFile.h"
#include "upload/UploadMessages.h"

#include <QFileInfo>

namespace {

QString FormProblem(FirmwareForm form) {
    const TString mismatch = FirmwareFormMismatch(form);
    // An empty mismatch means the form fits; otherwise the mismatch text with " Не записан." added
    // becomes the FileError message.
    return mismatch.IsEmpty() ? QString() : ToQString(mismatch) + QStringLiteral(" Не записан.");
}

} // namespace

UploadJob::UploadJob(const JobContext& context, const TString& path) : Job(context), path(path) {}

void UploadJob::Start() {
    if (!BeginRunning())
        return;
    size_t count = 0;
    const std::unique_ptr<uint8_t[]> bytes = ReadWholeFile(path, count);
    if (!bytes || count == 0) {
        Finish(JobResult::Outcome::FileError,
               QStringLiteral("Файл %1 не найден или пуст.").arg(ToQString(path)));
        return;
    }
    DeviceSession& session = context.session;
    // The bytes are copied into a vector, which both the form check and the upload take.
    const std::vector<uint8_t> data(bytes.get(), bytes.get() + count);
    // Nobody is asked here as the window asks: a file of the wrong form is not sent.
    if (const QString problem = FormProblem(CheckFirmwareForm(data, session.HardwareVersion()));
        !problem.isEmpty()) {
        Finish(JobResult::Outcome::FileError, problem);
        return;
    }
    connect(&session, &DeviceSession::UploadMessage, this,
            [this](const TString& text) { emit Progress(ToQString(text)); });
    connect(&session, &DeviceSession::UploadRangeChanged, this, [this](int range) {
        maximum = range;
        // A new range resets lastTenth, so the first position in it is reported again.
        lastTenth = -1;
    });
    connect(&session, &DeviceSession::UploadProgressChanged, this, [this](int position) {
        // With a range of 400, position 130 gives tenth 3 and prints "Передано 30 %". Positions up
        // to 159 share that tenth and print nothing more. A zero range prints nothing.
        const int tenth = maximum > 0 ? position * 10 / maximum : 0;
        if (tenth != lastTenth && maximum > 0)
            emit Progress(QStringLiteral("Передано %1 %").arg(tenth * 10));
        lastTenth = tenth;
    });
    connect(&session, &DeviceSession::UploadEnded, this, &UploadJob::Ended);
    // Every handler is connected before StartUpload, so an end that comes inside that call is
    // still heard.
    connect(&session, &DeviceSession::Ended, this, [this] {
        Finish(JobResult::Outcome::DeviceFailed,
               QStringLiteral("Связь с устройством потеряна во время загрузки."));
    });
    ::StartUpload(*session.ActivePort(), UploadKind::Firmware, data, session.HardwareVersion(),
                  ToTString(QFileInfo(ToQString(path)).fileName()));
}

void UploadJob::Ended(const TString& message) {
    // Any message that Succeeded does not accept ends as DeviceFailed, and the message is shown as
    // it is.
    Finish(UploadMessages::Succeeded(message) ? JobResult::Outcome::Done
                                              : JobResult::Outcome::DeviceFailed,
           ToQString(message));
}
