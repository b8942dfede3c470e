#pragma once
// Exact conversions between the program's TString and Qt's QString (both UTF-16).
#include "support/TString.h"

#include <QString>

inline QString ToQString(const TString& text) {
    return QString::fromUtf16(text.CStr(), text.Length());
}

inline TString ToTString(const QString& text) {
    return TString(std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                                  static_cast<size_t>(text.size())));
}
