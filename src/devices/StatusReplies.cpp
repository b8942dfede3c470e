/*
 * Parses "#S" register lines and GSM status lines into plain structs, using searched markers and
 * fixed offsets; it holds no state.
 */
#include "devices/StatusReplies.h"

namespace {

// Accepts leading blanks and one sign, then one or more digits only. "", "-" and "12 " (trailing
// blank) fail.
bool IsDecimalInteger(const TString& text) {
    int at = 0;
    while (at < text.Length() && text[at] == u' ')
        ++at;
    if (at < text.Length() && (text[at] == u'-' || text[at] == u'+'))
        ++at;
    if (at == text.Length())
        return false;
    for (; at < text.Length(); ++at) {
        if (text[at] < u'0' || text[at] > u'9')
            return false;
    }
    return true;
}

QString GsmStateText(char16_t digit) {
    switch (digit) {
    case u'0':
        return QStringLiteral("не в сети");
    case u'1':
        return QStringLiteral("в сети");
    case u'2':
        return QStringLiteral("в процессе");
    case u'3':
        return QStringLiteral("не доступно");
    case u'5':
        return QStringLiteral("роуминг");
    default:
        return {};
    }
}

} // namespace

StatusReply ParseStatusReply(const TString& line) {
    StatusReply reply;
    // The search starts at index 3, so the register number has at least one character after "#S".
    // Example: "#S64:12 0" gives register 64, valueText "12 0" and value 12.
    const int colon = line.Find(u":", 3);
    if (colon < 0)
        return reply;
    const TString number = line.SubString(2, colon - 2);
    if (!IsDecimalInteger(number)) {
        reply.kind = StatusReply::Kind::BadNumber;
        return reply;
    }
    reply.kind = StatusReply::Kind::Register;
    reply.registerNumber = number.ToInt();
    reply.valueText = line.SubString(colon + 1, line.Length() - colon - 1);
    reply.value = reply.valueText.ToInt();
    return reply;
}

GsmStatus ParseGsmReply(const TString& line) {
    GsmStatus status;
    const int level = line.Find(u"Уровень сигнала=");
    if (level < 0)
        return status;
    // The comma is searched from one past the value's first character (index level + 16), so an
    // empty level never ends the search early.
    const int levelEnd = line.Find(u",", level + 17);
    if (levelEnd < 0)
        return status;
    status.signal = line.SubString(level + 16, levelEnd - level - 16).ToInt();
    const int name = line.Find(u"Оператор=", levelEnd + 1);
    if (name < 0)
        return status;
    const int nameEnd = line.Find(u",", name + 9);
    if (nameEnd < 0)
        return status;
    status.operatorName = line.SubString(name + 9, nameEnd - name - 9);
    if (line.Length() < nameEnd + 3)
        return status;
    // The state digit sits two characters after the operator's comma, past one blank; digit 4 and
    // any other gives empty text.
    status.state = GsmStateText(line[nameEnd + 2]);
    return status;
}
