#pragma once
// Readable TString values in test failures: ASCII as is, other code units as \uXXXX.
#include "support/TString.h"

#include <cstdio>
#include <ostream>

inline void PrintTo(const TString& text, std::ostream* out) {
    *out << '"';
    for (char16_t unit : text.Str()) {
        if (unit >= 0x20 && unit < 0x7F) {
            *out << static_cast<char>(unit);
            continue;
        }
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(unit));
        *out << escaped;
    }
    *out << '"';
}
