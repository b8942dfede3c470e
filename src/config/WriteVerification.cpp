/*
 * Tracks the parameters of one write batch from Waiting to Confirmed, Differs or Unanswered as
 * replies arrive, then reports and marks what was not confirmed. Replied and Unanswered are called
 * during the batch and find entries by number and command. Finish is called at the end of the
 * batch and is the only place that touches the model.
 */
#include "config/WriteVerification.h"

#include "qtsupport/QtText.h"

#include <optional>

namespace {

std::optional<int32_t> Decimal(const TString& text) {
    bool ok = false;
    // Surrounding blanks are ignored. Text that is not a base-10 int fails, and SameDeviceValue
    // then reports a mismatch.
    const int value = ToQString(text).trimmed().toInt(&ok, 10);
    return ok ? std::optional<int32_t>(value) : std::nullopt;
}

bool Numeric(const Parameter& parameter) {
    return parameter.kind != ParameterKind::Edit || parameter.special == SpecialKind::Integer;
}

} // namespace

bool SameDeviceValue(const Parameter& parameter, const TString& sent, const TString& reported) {
    if (!Numeric(parameter))
        return sent == reported;
    const std::optional<int32_t> wanted = Decimal(sent);
    const std::optional<int32_t> held = Decimal(reported);
    if (!wanted || !held)
        return false;
    if (parameter.kind == ParameterKind::Check)
        return (*wanted != 0) == (*held != 0);
    return *wanted == *held;
}

WriteVerification::WriteVerification(std::vector<WrittenParameter> parameters, int leftOut)
    : parameters(std::move(parameters)), leftOut(leftOut) {}

WrittenParameter* WriteVerification::Waiting(int32_t number, const std::string& command) {
    for (WrittenParameter& written : parameters)
        if (written.number == number && written.state == WrittenParameter::State::Waiting &&
            (command == written.line || command == written.readBack))
            return &written;
    return nullptr;
}

bool WriteVerification::Replied(const Parameter& parameter, const TString& value,
                                const std::string& awaited) {
    // Only Waiting entries match, so once a reply settles an entry, later replies for its number
    // go to the ordinary handling.
    WrittenParameter* written = Waiting(parameter.number, awaited);
    if (!written)
        return true;
    // Before 1.58 the line carries its read-back; from 1.58 on only the read-back after
    // " #S15=1" counts, the reply to the line itself is not a confirmation.
    if (awaited != written->readBack)
        return false;
    if (SameDeviceValue(parameter, written->sent, value)) {
        written->state = WrittenParameter::State::Confirmed;
        return true;
    }
    written->state = WrittenParameter::State::Differs;
    written->reported = value;
    return false;
}

void WriteVerification::Unanswered(const std::string& command) {
    for (WrittenParameter& written : parameters)
        if (written.state == WrittenParameter::State::Waiting && command == written.readBack)
            written.state = WrittenParameter::State::Unanswered;
}

WriteReport WriteVerification::Finish(ParameterModel& model) {
    WriteReport report;
    report.written = static_cast<int>(parameters.size());
    report.leftOut = leftOut;
    for (WrittenParameter& written : parameters) {
        // Entries still Waiting at this point count as unconfirmed, together with Differs and
        // Unanswered.
        if (written.state == WrittenParameter::State::Confirmed)
            continue;
        report.unconfirmed.push_back(written.number);
        Parameter* parameter = model.FindParameter(written.number);
        if (!parameter)
            continue; // the pages were rebuilt meanwhile
        if (written.state == WrittenParameter::State::Differs)
            parameter->confirmed = written.reported;
        // Every unconfirmed parameter still in the model is marked modified, including a differing
        // one after its confirmed value has been replaced.
        model.SetModified(*parameter, true);
    }
    return report;
}
