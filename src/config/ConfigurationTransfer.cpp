/*
 * Reads and writes the device parameters as command batches run by the session. Each batch is
 * queued, and the session's "#P" replies, unanswered commands and finished batches are tied to the
 * queue. A copy read fills a map instead of the pages, a write checks replies through its
 * verification, and a plain read applies them to the pages. When the session ends, every batch
 * still queued is finished as incomplete.
 */
#include "config/ConfigurationTransfer.h"

#include "config/MessageSink.h"
#include "config/ParameterReply.h"
#include "config/SettingsPages.h"
#include "config/WriteLine.h"
#include "session/CPort.h"
#include "session/DeviceSession.h"

#include <QStringList>

#include <vector>

namespace {

constexpr char16_t WriteDoneCommand[] = u" #S15=1";

// What a write sends, chosen from the modified parameters.
struct WritePlan {
    std::vector<TString> lines;
    std::vector<WrittenParameter> written;
    std::vector<int32_t> tooLong; // stay modified
    int leftOut = 0;              // Integer fields without a value; stay modified
};

WritePlan PlanWrite(ParameterModel& model, const TString& configVersion) {
    WritePlan plan;
    // When CompareVersions puts the version below 1.58, the expected read-back is the write line
    // itself, so WriteConfiguration adds no read command. Otherwise a read command follows the
    // write.
    const bool readBackAppended = CompareVersions(configVersion, TString(u"1.58")) < 0;
    for (const auto& [number, parameter] : model.Parameters()) {
        if (!parameter.modified)
            continue;
        // The parameter is counted but stays modified, so the next write offers it again.
        if (!HoldsValue(parameter)) {
            ++plan.leftOut;
            continue;
        }
        const TString line = WriteLine(parameter, configVersion);
        if (!FitsOneFrame(line)) {
            plan.tooLong.push_back(number);
            continue;
        }
        // Verification compares against the narrow text that goes on the wire, not the wide line.
        const std::string sent = line.ToNarrow();
        WrittenParameter written;
        written.number = number;
        written.sent = DeviceText(parameter);
        written.line = sent;
        written.readBack = readBackAppended ? sent : ReadCommand(number).ToNarrow();
        plan.written.push_back(std::move(written));
        plan.lines.push_back(line);
    }
    // Only the parameters actually planned are cleared. Values that are too long or missing stay
    // modified.
    for (const WrittenParameter& written : plan.written)
        model.SetModified(*model.FindParameter(written.number), false);
    return plan;
}

} // namespace

ConfigurationTransfer::ConfigurationTransfer(DeviceSession& session, SettingsPages& pages,
                                             MessageSink& messages, SimpleLog& log, QObject* parent)
    : QObject(parent), session(session), pages(pages), messages(messages), log(log) {
    session.OnReply(TString(u"#P"), this, [this](const TString& line) { ParameterReplied(line); });
    connect(&session, &DeviceSession::CommandUnanswered, this,
            &ConfigurationTransfer::CommandUnanswered);
    connect(&session, &DeviceSession::BatchFinished, this, &ConfigurationTransfer::BatchFinished);
    connect(&session, &DeviceSession::Ended, this, &ConfigurationTransfer::SessionEnded);
}

void ConfigurationTransfer::ReadConfiguration() {
    if (!session.ActivePort())
        return;
    // The values are marked as coming from this device's serial number before the read replaces
    // them.
    pages.Parameters().SetOrigin({ValuesOrigin::Source::Device, session.SerialNumber()});
    StartRead({});
}

void ConfigurationTransfer::ReadCopy(CopyDone done) {
    if (!session.ActivePort())
        return;
    // A null verification with a map marks a copy read. Replies fill the map and done receives it
    // when the batch finishes.
    StartRead({nullptr, std::map<int32_t, TString>{}, std::move(done)});
}

void ConfigurationTransfer::StartRead(Batch batch) {
    const ParameterModel& model = pages.Parameters();
    std::vector<TString> commands;
    commands.reserve(model.Parameters().size());
    for (const auto& [number, parameter] : model.Parameters())
        commands.push_back(ReadCommand(number));
    // Known before it is queued: a batch without commands is over at once.
    batches.push_back(std::move(batch));
    session.RunBatch(TString(u"Считывание параметров..."), commands,
                     static_cast<int>(commands.size()));
}

void ConfigurationTransfer::WriteConfiguration() {
    if (!session.ActivePort())
        return;
    WritePlan plan = PlanWrite(pages.Parameters(), session.ConfigVersion());
    if (!plan.tooLong.empty())
        ReportUnsent(plan.tooLong);
    // NothingToWrite fires only when nothing was sent and nothing was too long. Its count is the
    // parameters left without a value.
    if (plan.lines.empty()) {
        if (plan.tooLong.empty())
            emit NothingToWrite(plan.leftOut);
        return;
    }
    std::vector<TString> commands = plan.lines;
    commands.push_back(TString(WriteDoneCommand));
    int readBacks = 0;
    for (const WrittenParameter& written : plan.written)
        if (written.readBack != written.line) {
            commands.push_back(TString(written.readBack.c_str()));
            ++readBacks;
        }
    batches.push_back(
        {std::make_unique<WriteVerification>(std::move(plan.written), plan.leftOut), {}, {}});
    session.RunBatch(TString(u"Запись параметров..."), commands,
                     static_cast<int>(plan.lines.size()) + readBacks);
}

void ConfigurationTransfer::ParameterReplied(const TString& line) {
    const std::optional<ParameterReply> reply = ParseParameterReply(line);
    const Parameter* parameter =
        reply && reply->number ? pages.Parameters().FindParameter(*reply->number) : nullptr;
    // The batch being answered is the oldest one queued.
    if (parameter && !batches.empty() && batches.front().copy) {
        (*batches.front().copy)[parameter->number] = reply->value;
        return;
    }
    const CPort* port = session.ActivePort();
    // Every queued write verification sees the reply. If any of them returns false, the reply is
    // not applied to the pages.
    if (parameter && port)
        for (Batch& batch : batches)
            if (batch.verification &&
                !batch.verification->Replied(*parameter, reply->value, port->AwaitedCommand()))
                return;
    // Replies naming no known parameter, or arriving with no port, also reach the pages this way.
    ApplyParameterReply(pages, line, log);
}

// Compared as it went on the wire: a text that is not Windows-1251 went with "?" in it.
void ConfigurationTransfer::CommandUnanswered(const TString& command) {
    const std::string sent = command.ToNarrow();
    for (Batch& batch : batches)
        if (batch.verification)
            batch.verification->Unanswered(sent);
}

void ConfigurationTransfer::BatchFinished() {
    FinishBatch(true);
}

void ConfigurationTransfer::FinishBatch(bool complete) {
    if (batches.empty())
        return;
    // The batch is taken off the queue before its callbacks run, so a callback that queues a new
    // batch does not find this one at the front.
    Batch finished = std::move(batches.front());
    batches.pop_front();
    if (finished.verification)
        emit WriteChecked(finished.verification->Finish(pages.Parameters()));
    // complete is false when the session ended first, so the map may hold only part of the
    // parameters.
    if (finished.copyDone)
        finished.copyDone(*finished.copy, complete);
}

// What was still waiting is unconfirmed: the device may not hold it.
void ConfigurationTransfer::SessionEnded() {
    // Each call pops one batch, which ends the loop.
    while (!batches.empty())
        FinishBatch(false);
}

// A line longer than a frame cannot be sent; the parameter stays modified for the next write.
void ConfigurationTransfer::ReportUnsent(const std::vector<int32_t>& numbers) {
    // The numbers are joined as "12, 40" in the message.
    QStringList list;
    for (int32_t number : numbers)
        list.append(QString::number(number));
    messages.ShowError(QStringLiteral("Не записаны параметры %1: значение не помещается в одну "
                                      "команду устройства. Сократите его и запишите снова.")
                           .arg(list.join(QStringLiteral(", "))),
                       QStringLiteral("Ошибка"));
}
