#pragma once
// What the simulator hears and says, decoded, on stderr.
#include "PseudoTerminal.h"
#include "sim/model/ReceivedUploads.h"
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
// A completed upload by its kind, size and SHA-256, so a caller can check the image it sent.
void UploadReceived(DeviceImage kind, const std::vector<uint8_t>& image);

} // namespace TrafficLog
