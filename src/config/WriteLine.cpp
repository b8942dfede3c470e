#include "config/WriteLine.h"

#include "link/LinkFrame.h"

namespace {

// Plain text is closed by a blank, or bracketed when it holds blanks itself.
TString WriteValue(const Parameter& parameter) {
    const TString text = DeviceText(parameter);
    if (parameter.kind != ParameterKind::Edit || parameter.special == SpecialKind::Integer)
        return text;
    if (text.Find(TString(u" ")) >= 0)
        return TString(u"(") + text + u")";
    return text + u" ";
}

} // namespace

TString ReadCommand(int32_t number) {
    return TString(u" #P") + TString(number) + u"?";
}

TString WriteLine(const Parameter& parameter, const TString& configVersion) {
    TString line = TString(u" #P") + TString(parameter.number) + u"=" + WriteValue(parameter);
    if (CompareVersions(configVersion, TString(u"1.58")) < 0)
        line = line + ReadCommand(parameter.number);
    return line;
}

bool FitsOneFrame(const TString& command) {
    // The payload carries the text's terminating NUL.
    return command.ToNarrow().size() + 1 <= LinkFrame::MaxPayload;
}
