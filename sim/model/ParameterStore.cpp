/*
 * Keeps parameter values in a map and falls back to factory defaults for numbers never stored. It
 * reads and writes a text file of number=value lines. Load merges the file into the map, keeping
 * values the file does not mention, and Save writes only the stored values, in ascending number
 * order. The revision counter goes up on every Set and every Load that read bytes.
 */
#include "sim/model/ParameterStore.h"

#include <string>

namespace {

// Parameters 0 to 9 hold user names.
constexpr int FirstUserName = 0;
constexpr int LastUserName = 9;

// Settings whose range or list has no 0: a device leaves the factory with these.
struct FactoryValue {
    int number;
    const char16_t* text;
};
// Numbers missing from this table and outside the user names default to "0".
constexpr FactoryValue NonZeroFactoryValues[] = {
    {100, u"1"},                // guard mode: full guard
    {114, u"115"},              // battery threshold, 0.1 V
    {115, u"2"},                // alarm cycles: shown as 1
    {153, u"30"},               // dialling time, s
    {154, u"1"},   {287, u"5"}, // volume: medium
};

std::string Escape(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        if (c == '\\')
            escaped += "\\\\";
        else if (c == '\n')
            escaped += "\\n";
        else if (c == '\r')
            escaped += "\\r";
        else
            escaped += c;
    }
    return escaped;
}

std::string Unescape(const std::string& text) {
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end is kept as is; an unknown escape such as "\x" yields the
        // character after the backslash.
        if (text[i] != '\\' || i + 1 == text.size()) {
            plain += text[i];
            continue;
        }
        const char next = text[++i];
        plain += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return plain;
}

bool IsDecimal(const std::string& text) {
    // At most nine digits, so std::stoi cannot overflow an int; signs are not digits, so negative
    // numbers in a file are skipped.
    if (text.empty() || text.size() > 9)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

TString ParameterStore::FactoryDefault(int number) {
    // User names are text; every other parameter (radio assignments, thermometer slots, numeric
    // settings) starts as "0", which the programmer reads as "nothing assigned", unless 0 is no
    // valid value for it.
    if (number >= FirstUserName && number <= LastUserName)
        return TString(u"Пользователь ") + TString(number - FirstUserName + 1);
    for (const FactoryValue& factory : NonZeroFactoryValues)
        if (factory.number == number)
            return TString(factory.text);
    return TString(u"0");
}

TString ParameterStore::Get(int number) const {
    const auto found = values.find(number);
    return found != values.end() ? found->second : FactoryDefault(number);
}

void ParameterStore::Set(int number, const TString& value) {
    values[number] = value;
    ++revision;
}

bool ParameterStore::Load(const TString& path) {
    size_t count = 0;
    const auto bytes = ReadWholeFile(path, count);
    // When no bytes come back, nothing is stored, the revision is unchanged, and CanReadFile alone
    // decides the result.
    if (!bytes)
        return CanReadFile(path);
    const std::string text(reinterpret_cast<const char*>(bytes.get()), count);
    size_t lineStart = 0;
    while (lineStart < text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = text.size();
        std::string line = text.substr(lineStart, lineEnd - lineStart);
        if (!line.empty() && line.back() == '\r')
            line.pop_back(); // a file edited on Windows
        const size_t equals = line.find('=');
        // The split is at the first '=', so a value may itself contain '='; lines without one or
        // with a non-decimal key are skipped silently.
        if (equals != std::string::npos && IsDecimal(line.substr(0, equals))) {
            const std::string value = Unescape(line.substr(equals + 1));
            values[std::stoi(line.substr(0, equals))] =
                TString(FromCp1251(value.data(), value.size()));
        }
        lineStart = lineEnd + 1;
    }
    // Counted even when no line was usable.
    ++revision;
    return true;
}

bool ParameterStore::Save(const TString& path) const {
    std::string text;
    for (const auto& [number, value] : values)
        text += std::to_string(number) + "=" + Escape(value.ToNarrow(1251)) + "\n";
    return WriteWholeFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}
