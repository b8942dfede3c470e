#include "sim/model/DeviceFirmware.h"

#include "link/DeviceRegisters.h"
#include "sim/model/DeviceModel.h"

#include <utility>

namespace {

const char16_t* const UnknownCommand = u"ERROR";
constexpr int MaxNumberDigits = 6;

// "<number><operator><rest>", as in "12?" or "40=value".
struct NumberedArgument {
    int number = -1;
    char16_t op = 0;
    TString rest;
};

NumberedArgument SplitNumbered(const TString& argument) {
    NumberedArgument split;
    int digits = 0;
    while (digits < argument.Length() && argument[digits] >= u'0' && argument[digits] <= u'9')
        ++digits;
    if (digits == 0 || digits > MaxNumberDigits || digits == argument.Length())
        return split;
    split.number = argument.SubString(0, digits).ToInt();
    split.op = argument[digits];
    split.rest = argument.SubString(digits + 1, argument.Length());
    return split;
}

bool EndsWith(const TString& text, const TString& suffix) {
    return text.Length() >= suffix.Length() &&
           text.SubString(text.Length() - suffix.Length(), suffix.Length()) == suffix;
}

// The programmer sends a text without blanks followed by one blank, and a text with blanks in
// brackets; the device keeps the text itself, so reading it back gives what the user typed.
TString DecodeWrittenValue(const TString& written) {
    const int length = written.Length();
    const TString withoutLast = written.SubString(0, length > 0 ? length - 1 : 0);
    if (length > 0 && written[length - 1] == u' ' && withoutLast.Find(TString(u" ")) < 0)
        return withoutLast;
    if (length >= 2 && written[0] == u'(' && written[length - 1] == u')')
        return written.SubString(1, length - 2);
    return written;
}

} // namespace

DeviceFirmware::DeviceFirmware(const DeviceOptions& options)
    : options(options), radio(options, parameters), registers(options, radio) {
    AddCommand(u" ver", true, [this](const TString&) { return VersionLine(); });
    AddCommand(u" gsm?", true, [this](const TString&) { return GsmLine(); });
    AddCommand(u" TMCLR", true, [](const TString&) {
        return Lines{TString(u"Очистка памяти ключей"), TString(u"Память ключей очищена")};
    });
    AddCommand(u" TMSET", true,
               [](const TString&) { return Lines{TString(u"Приложите ключ к считывателю")}; });
    AddCommand(u"Сброс логина", true,
               [](const TString&) { return Lines{TString(u"Логин сброшен")}; });
    AddCommand(u" #P", false,
               [this](const TString& argument) { return ParameterCommand(argument); });
    AddCommand(u" #S", false,
               [this](const TString& argument) { return RegisterCommand(argument); });
}

void DeviceFirmware::AddCommand(const TString& text, bool exact, Handler handler) {
    commands.push_back({text, exact, std::move(handler)});
}

DeviceFirmware::Lines DeviceFirmware::Execute(const TString& command) {
    for (const Command& entry : commands) {
        if (entry.exact ? command == entry.text : command.StartsWith(entry.text))
            return entry.handler(command.SubString(entry.text.Length(), command.Length()));
    }
    return {TString(UnknownCommand)};
}

DeviceFirmware::Lines DeviceFirmware::Advance(uint32_t ms) {
    registers.Advance(ms);
    return radio.Advance(ms);
}

DeviceFirmware::Lines DeviceFirmware::VersionLine() const {
    return {TString(u"ver: Korvan GSM Конфигурация ") + TString(options.configVersion) + u" HV" +
            TString(options.hardwareVersion)};
}

DeviceFirmware::Lines DeviceFirmware::GsmLine() const {
    return {TString(u"Уровень сигнала=") + TString(options.gsmSignal) + u", Оператор=" +
            TString(options.gsmOperator) + u", " + TString(options.gsmState)};
}

// " #P<n>?" reads; " #P<n>=<value>" writes. A configuration below 1.58 answers a write with "OK"
// only, so its programmer appends the read-back " #P<n>?" to the same line.
DeviceFirmware::Lines DeviceFirmware::ParameterCommand(const TString& argument) {
    const NumberedArgument split = SplitNumbered(argument);
    const TString replyHead = TString(u"#P") + TString(split.number) + u":";
    if (split.op == u'?' && split.rest.IsEmpty())
        return {replyHead + parameters.Get(split.number)};
    if (split.op != u'=')
        return {TString(UnknownCommand)};

    const TString readBack = TString(u" #P") + TString(split.number) + u"?";
    const bool readBackAppended = EndsWith(split.rest, readBack);
    const TString written = readBackAppended
                                ? split.rest.SubString(0, split.rest.Length() - readBack.Length())
                                : split.rest;
    parameters.Set(split.number, DecodeWrittenValue(written));

    const bool answersWithValue = CompareVersions(TString(options.configVersion), u"1.58") >= 0;
    Lines reply;
    if (!answersWithValue)
        reply.push_back(TString(u"OK"));
    if (answersWithValue || readBackAppended)
        reply.push_back(replyHead + parameters.Get(split.number));
    return reply;
}

// " #S<n>?" reads a register; " #S<n>=<value>" writes it; both answer "#S<n>:<value>", except a
// write that starts or stops the radio adding mode: the programmer awaits no reply to it, so an
// answer would be taken for the reply to whatever command it sent next.
DeviceFirmware::Lines DeviceFirmware::RegisterCommand(const TString& argument) {
    const NumberedArgument split = SplitNumbered(argument);
    const TString replyHead = TString(u"#S") + TString(split.number) + u":";
    if (split.op == u'?' && split.rest.IsEmpty())
        return {replyHead + registers.Read(split.number)};
    if (split.op != u'=')
        return {TString(UnknownCommand)};
    const TString value = registers.Write(split.number, split.rest);
    if (split.number == DeviceRegister::RadioAdding)
        return {};
    return {replyHead + value};
}
