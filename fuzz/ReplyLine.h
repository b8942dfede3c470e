#pragma once
// A fuzz input read as a reply line the way the link hands it on: Windows-1251 up to the first
// NUL.
#include "support/TString.h"

#include <cstddef>
#include <cstdint>
#include <string>

inline TString ReplyLine(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    return TString(bytes.c_str());
}
