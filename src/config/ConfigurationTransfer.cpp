#include "config/ConfigurationTransfer.h"

#include "config/MessageSink.h"
#include "config/ParameterReply.h"
#include "config/SettingsPages.h"
#include "config/WriteLine.h"
#include "session/DeviceSession.h"

#include <QStringList>

#include <vector>

namespace {

constexpr char16_t WriteDoneCommand[] = u" #S15=1";

} // namespace

ConfigurationTransfer::ConfigurationTransfer(DeviceSession& session, SettingsPages& pages,
                                             MessageSink& messages, SimpleLog& log, QObject* parent)
    : QObject(parent), session(session), pages(pages), messages(messages), log(log) {
    session.OnReply(TString(u"#P"), this, [this](const TString& line) {
        ApplyParameterReply(this->pages, line, this->log);
    });
    connect(&session, &DeviceSession::CommandUnanswered, this,
            &ConfigurationTransfer::CommandUnanswered);
    connect(&session, &DeviceSession::Ended, this, [this] { sentWrites.clear(); });
}

void ConfigurationTransfer::ReadConfiguration() {
    const ParameterMap& parameters = pages.Parameters().Parameters();
    std::vector<TString> commands;
    commands.reserve(parameters.size());
    for (const auto& [number, parameter] : parameters)
        commands.push_back(ReadCommand(number));
    session.RunBatch(TString(u"Считывание параметров..."), commands,
                     static_cast<int>(parameters.size()));
}

void ConfigurationTransfer::WriteConfiguration() {
    if (!session.ActivePort())
        return;
    ParameterModel& model = pages.Parameters();
    std::vector<TString> commands;
    std::vector<Parameter*> written;
    for (const auto& [number, entry] : model.Parameters()) {
        if (!entry.modified)
            continue;
        Parameter* parameter = model.FindParameter(number);
        parameter->modified = false;
        commands.push_back(WriteLine(*parameter, session.ConfigVersion()));
        written.push_back(parameter);
    }
    if (commands.empty())
        return;
    const int lines = static_cast<int>(commands.size());
    commands.push_back(TString(WriteDoneCommand));
    const DeviceSession::BatchOutcome outcome =
        session.RunBatch(TString(u"Запись параметров..."), commands, lines);
    std::vector<int32_t> unsent;
    for (size_t index : outcome.rejected) {
        if (index >= written.size())
            continue;
        written[index]->modified = true;
        unsent.push_back(written[index]->number);
    }
    for (size_t i = 0; i < written.size(); ++i)
        sentWrites[commands[i]] = written[i]->number;
    if (!unsent.empty())
        ReportUnsent(unsent);
}

void ConfigurationTransfer::CommandUnanswered(const TString& command) {
    const auto sent = sentWrites.find(command);
    if (sent == sentWrites.end())
        return;
    if (Parameter* parameter = pages.Parameters().FindParameter(sent->second))
        parameter->modified = true;
}

// A line longer than a frame cannot be sent; the parameter stays modified for the next write.
void ConfigurationTransfer::ReportUnsent(const std::vector<int32_t>& numbers) {
    QStringList list;
    for (int32_t number : numbers)
        list.append(QString::number(number));
    messages.ShowError(QStringLiteral("Не записаны параметры %1: значение не помещается в одну "
                                      "команду устройства. Сократите его и запишите снова.")
                           .arg(list.join(QStringLiteral(", "))),
                       QStringLiteral("Ошибка"));
}
