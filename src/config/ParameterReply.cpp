/*
 * Reads a device reply line of the form "#P<number>:<value>", finds the parameter with that number
 * and puts the value into its control. The value is first stored as confirmed, which clears the
 * parameter's modified and user marks. Edits then run through the same enter and exit handling as
 * a field the user leaves. Lines without a colon are ignored quietly, and lines naming no
 * parameter or bringing a list or check box a non-number are logged.
 */
#include "config/ParameterReply.h"

#include "config/SettingsPages.h"
#include "qtsupport/QtText.h"
#include "support/SimpleLog.h"

#include <QLineEdit>

namespace {

// The colon is searched for from the fourth character on, past "#P" and at least one digit, so
// "#P:5" is no reply.
constexpr int ColonSearchStart = 3;
// The number starts after "#P": "#P12:abc" has its colon at 4, number "12" and value "abc".
constexpr int NumberStart = 2;

std::optional<int32_t> Decimal(const TString& text) {
    bool ok = false;
    const int value = ToQString(text).trimmed().toInt(&ok, 10);
    return ok ? std::optional<int32_t>(value) : std::nullopt;
}

bool TakesValue(const Parameter& parameter, const TString& value) {
    // An edit takes any text; a list or check box only a decimal number.
    return parameter.kind == ParameterKind::Edit || Decimal(value).has_value();
}

void Apply(SettingsPages& pages, Parameter& parameter, const TString& value) {
    pages.Parameters().SetConfirmed(parameter, value);
    // Setting the list or check box from code is not a user event, so the control stays unmarked.
    ApplyDeviceText(parameter, value);
    if (parameter.kind != ParameterKind::Edit)
        return;
    // The received text counts as the field's entry text, so the check below marks nothing.
    auto* edit = static_cast<QLineEdit*>(parameter.control);
    pages.EditEnter(edit);
    pages.Edit11Exit(edit);
}

} // namespace

std::optional<ParameterReply> ParseParameterReply(const TString& line) {
    const int colon = line.Find(TString(u":"), ColonSearchStart);
    if (colon < 0)
        return std::nullopt;
    ParameterReply reply;
    reply.number = Decimal(line.SubString(NumberStart, colon - NumberStart));
    reply.value = line.SubString(colon + 1, line.Length() - colon - 1);
    return reply;
}

void ApplyParameterReply(SettingsPages& pages, const TString& line, SimpleLog& log) {
    const std::optional<ParameterReply> reply = ParseParameterReply(line);
    if (!reply)
        return;
    Parameter* parameter =
        reply->number ? pages.Parameters().FindParameter(*reply->number) : nullptr;
    if (!parameter) {
        log.Write(TString(u"Parameter reply for no parameter of the pages: ") + line);
        return;
    }
    if (!TakesValue(*parameter, reply->value)) {
        log.Write(TString(u"Parameter reply with a value that is not a number: ") + line);
        return;
    }
    Apply(pages, *parameter, reply->value);
}
