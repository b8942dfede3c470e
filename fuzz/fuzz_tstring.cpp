// Arbitrary bytes through TString's conversions and parsers: no crash, no undefined behaviour,
// and the Windows-1251 round trip gives the bytes back.
#include "support/TString.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

int Sign(int value) {
    return (value > 0) - (value < 0);
}

void CheckRoundTrip(const std::string& bytes) {
    const TString text(bytes, 1251);
    Require(text.Length() == static_cast<int>(bytes.size()));
    Require(ToCp1251(text.Str()) == bytes);
    Require(text.ToNarrow() == std::string(bytes.c_str())); // a C string: up to the first NUL
    Require(text.Hash() == TString(bytes.data(), static_cast<int>(bytes.size())).Hash());
}

void CheckParsers(const TString& text) {
    (void)text.ToInt();
    (void)text.ToInt(true);
    const TString inside = text.Between(u'(', u')');
    Require(inside.Length() <= text.Length());
    Require(text.Find(inside) >= 0);
    Require(text.ToLower().Length() == text.Length());
}

void CheckVersions(const TString& a, const TString& b) {
    Require(CompareVersions(a, a) == 0);
    Require(Sign(CompareVersions(a, b)) == -Sign(CompareVersions(b, a)));
}

// The same bytes read as UTF-16 units reach characters the code page lacks.
void CheckWide(const uint8_t* data, size_t size) {
    std::u16string wide(size / 2, u'\0');
    std::memcpy(wide.data(), data, wide.size() * 2);
    const std::string narrow = ToCp1251(wide);
    Require(narrow.size() <= wide.size());
    CheckParsers(TString(wide));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CheckRoundTrip(bytes);
    const TString text(bytes, 1251);
    CheckParsers(text);
    const size_t split = bytes.find('|');
    if (split != std::string::npos)
        CheckVersions(TString(bytes.substr(0, split), 1251),
                      TString(bytes.substr(split + 1), 1251));
    else
        CheckVersions(text, TString(u"1.5.6"));
    CheckWide(data, size);
    return 0;
}
