/*
 * Writes a settings file to the device and verifies it. Start parses the file, and CheckFile
 * checks its device type and collects the parameter numbers the pages know. The pages are then
 * cleared of modified marks and loaded from the file, exactly the file's parameters are marked
 * modified, and the transfer writes them. WriteChecked reports the count written and any parameter
 * the device did not confirm, and NothingToWrite ends as FileError.
 */
#include "jobs/WriteFileJob.h"

#include "config/ConfigurationTransfer.h"
#include "config/InterfaceDescription.h"
#include "config/SettingsPages.h"
#include "qtsupport/QtText.h"
#include "session/DeviceTypes.h"

#include <QJsonObject>

WriteFileJob::WriteFileJob(const JobContext& context, const TString& path)
    : Job(context), path(path), files(context.pages) {}

void WriteFileJob::Start() {
    if (!BeginRunning())
        return;
    const std::optional<QJsonArray> elements = files.File().ParseSettingsFile(path);
    if (!elements) {
        const QStringList problems = files.TakeProblems();
        Finish(JobResult::Outcome::FileError,
               problems.isEmpty()
                   ? QStringLiteral("Файл %1 не найден или пуст.").arg(ToQString(path))
                   : problems.join(u"; "));
        return;
    }
    const std::optional<std::vector<int32_t>> numbers = CheckFile(*elements);
    // CheckFile has already finished the job when it returns nothing, so only a return is left to
    // do.
    if (!numbers)
        return;
    ParameterModel& model = context.pages.Parameters();
    // Every mark is cleared first, so that parameters marked by earlier changes stay out of the
    // write.
    for (const auto& [number, parameter] : model.Parameters())
        model.SetModified(*model.FindParameter(number), false);
    files.File().ReadSettingsFile(path, false);
    // Any problem collected while loading refuses the whole write before the device is touched.
    if (const QStringList problems = files.TakeProblems(); !problems.isEmpty()) {
        Finish(JobResult::Outcome::FileError,
               QStringLiteral("Файл не записан, в нём некорректные записи: ") +
                   problems.join(u"; "));
        return;
    }
    // Every parameter of the file goes, also one that the pages held already.
    for (int32_t number : *numbers)
        model.SetModified(*model.FindParameter(number), true);
    // Connected just before WriteConfiguration, so the outcome of this write, and only of this
    // one, reaches the job.
    connect(&context.transfer, &ConfigurationTransfer::WriteChecked, this, &WriteFileJob::Checked);
    connect(&context.transfer, &ConfigurationTransfer::NothingToWrite, this, [this] {
        Finish(JobResult::Outcome::FileError,
               QStringLiteral("В файле нет значений для записи в устройство."));
    });
    emit Progress(QStringLiteral("Запись параметров: %1").arg(numbers->size()));
    context.transfer.WriteConfiguration();
}

std::optional<std::vector<int32_t>> WriteFileJob::CheckFile(const QJsonArray& elements) {
    const int32_t deviceCode = HardwareCodeOf(context.pages.BuiltTypeIndex()).ToInt();
    // A zero code means the built type has no hardware code, so no file can be matched against it.
    if (deviceCode == 0) {
        Finish(JobResult::Outcome::DeviceFailed, QStringLiteral("Тип устройства не известен."));
        return std::nullopt;
    }
    std::vector<int32_t> numbers;
    for (const QJsonValue& element : elements) {
        const QJsonObject entry = element.toObject();
        const int32_t fileCode = entry.value(u"HW").toInt();
        // An entry whose "HW" is missing or 0 reads as 0 and fits any device; a single entry of
        // another type refuses the whole file.
        if (fileCode != 0 && fileCode != deviceCode) {
            Finish(JobResult::Outcome::FileError,
                   QStringLiteral("Файл сделан для «%1», а подключено устройство «%2»; не записан.")
                       .arg(DeviceTypeName(fileCode), DeviceTypeName(deviceCode)));
            return std::nullopt;
        }
        const QJsonValue number = entry.value(u"Value");
        // Entries whose "Value" is not a number, or names a parameter the pages do not have, are
        // skipped without a problem.
        if (number.isDouble() && context.pages.Parameters().FindParameter(number.toInt()))
            numbers.push_back(number.toInt());
    }
    if (numbers.empty()) {
        Finish(JobResult::Outcome::FileError,
               QStringLiteral("В файле нет параметров этого устройства."));
        return std::nullopt;
    }
    return numbers;
}

void WriteFileJob::Checked(const WriteReport& report) {
    QString message = QStringLiteral("Записано параметров: %1").arg(report.written);
    if (report.leftOut > 0)
        message += QStringLiteral(", пустых числовых полей не записано: %1").arg(report.leftOut);
    // The job is Done only when nothing is unconfirmed. Otherwise it is DeviceFailed with the
    // unconfirmed captions, or the bare number where the pages lack the parameter.
    if (report.unconfirmed.empty()) {
        Finish(JobResult::Outcome::Done, message + QStringLiteral(", все подтверждены."),
               report.written);
        return;
    }
    QStringList captions;
    for (int32_t number : report.unconfirmed) {
        const Parameter* parameter = context.pages.Parameters().FindParameter(number);
        captions.append(parameter ? Caption(*parameter) : QString::number(number));
    }
    Finish(JobResult::Outcome::DeviceFailed,
           message + QStringLiteral("; не подтверждены: ") + captions.join(QStringLiteral(", ")),
           report.written);
}
