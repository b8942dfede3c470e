#pragma once
// What the simulator hears and says, decoded, on stderr.
#include "PseudoTerminal.h"
#include "support/TString.h"

#include <cstdint>
#include <vector>

namespace TrafficLog {

void Note(const char* text);
void Received(const TString& command);
// Decodes the frames of the device's output; damaged frames are reported as such, output without
// any frame by its length and last byte.
void Sent(const std::vector<uint8_t>& wire);
void Ignored(size_t byteCount, int lineBaud);
void Settings(const LineSettings& settings);

} // namespace TrafficLog
