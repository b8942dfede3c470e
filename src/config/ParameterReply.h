#pragma once
// The device's parameter reply "#P<number>:<value>" and what it does to the pages: the value goes
// into the parameter's control as if it had always been there (not modified).
#include "support/TString.h"

#include <cstdint>
#include <optional>

class SettingsPages;
class SimpleLog;

struct ParameterReply {
    std::optional<int32_t> number; // none when the text before the colon is not a decimal number
    TString value;                 // everything after the colon, blanks kept
};

// None for a line without a colon at or after its fourth character.
std::optional<ParameterReply> ParseParameterReply(const TString& line);

// Puts the value into the control of its parameter and checks it as a left field would. A reply
// whose number the pages lack, or whose value a list or check box cannot take, changes nothing
// and is logged.
void ApplyParameterReply(SettingsPages& pages, const TString& line, SimpleLog& log);
