#pragma once
// The command that writes one parameter to the device: " #P<n>=<value>", with the read-back
// " #P<n>?" appended for configurations older than 1.58 (an unknown version counts as older).
#include "config/ParameterModel.h"

TString WriteLine(const Parameter& parameter, const TString& configVersion);
// The read command " #P<n>?".
TString ReadCommand(int32_t number);
// Whether the command fits into one link frame; a longer one cannot be sent.
bool FitsOneFrame(const TString& command);
