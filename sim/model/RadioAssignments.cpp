/*
 * Removes a forgotten radio device from the parameters. Zone and user lists are split on blanks,
 * and each token whose inner text equals the device number is dropped; a list is written back only
 * when it named the device. Thermometer slots holding exactly the number go back to "0".
 */
#include "sim/model/RadioAssignments.h"

#include "sim/model/ParameterStore.h"
#include "support/TString.h"

#include <algorithm>
#include <vector>

namespace {

struct ParameterRange {
    int first;
    int last;
};

// Bounds are inclusive: 20..29 is ten parameters, 45..57 thirteen and 318..327 ten.
constexpr ParameterRange UserDevices{20, 29};
constexpr ParameterRange RadioZones{45, 57};
constexpr ParameterRange ThermometerSlots{318, 327};

const char16_t* const NoDevice = u"0";

// A run of blanks yields no empty token: "!1!  !2!" gives "!1!" and "!2!", and an empty text gives
// none.
std::vector<TString> Tokens(const TString& text) {
    std::vector<TString> tokens;
    int start = 0;
    while (start < text.Length()) {
        int end = text.Find(TString(u" "), start);
        if (end < 0)
            end = text.Length();
        if (end > start)
            tokens.push_back(text.SubString(start, end - start));
        start = end + 1;
    }
    return tokens;
}

// A caption carries one marker character on each side of the number.
bool NamesDevice(const TString& token, const TString& number) {
    // The length check keeps the count from going negative. "!12!" yields "12", so it matches 12
    // but not 1.
    return token.Length() >= 2 && token.SubString(1, token.Length() - 2) == number;
}

// The remaining captions joined by single blanks; "0" when none is left, as a fresh device has.
TString WithoutDevice(const TString& list, const TString& number) {
    TString remaining;
    for (const TString& token : Tokens(list)) {
        if (NamesDevice(token, number))
            continue;
        if (!remaining.IsEmpty())
            remaining += TString(u" ");
        remaining += token;
    }
    return remaining.IsEmpty() ? TString(NoDevice) : remaining;
}

void RemoveFromLists(ParameterStore& parameters, ParameterRange range, const TString& number) {
    for (int parameter = range.first; parameter <= range.last; ++parameter) {
        const TString list = parameters.Get(parameter);
        const std::vector<TString> tokens = Tokens(list);
        // The bare "0" of an empty list has no marker pair, so such a list never matches and is
        // never rewritten.
        if (std::any_of(tokens.begin(), tokens.end(),
                        [&number](const TString& token) { return NamesDevice(token, number); }))
            parameters.Set(parameter, WithoutDevice(list, number));
    }
}

} // namespace

void RemoveDeviceFromAssignments(ParameterStore& parameters, int number) {
    const TString numberText(number);
    RemoveFromLists(parameters, UserDevices, numberText);
    RemoveFromLists(parameters, RadioZones, numberText);
    for (int slot = ThermometerSlots.first; slot <= ThermometerSlots.last; ++slot) {
        // This is an exact text comparison, so a slot holding "17" is kept when device 7 is
        // removed.
        if (parameters.Get(slot) == numberText)
            parameters.Set(slot, TString(NoDevice));
    }
}
