#pragma once
// The program's text type: UTF-16 inside, Windows-1251 at every narrow boundary (wire, log, files).
// Russian literals in source files are UTF-8, so write them as u"..." (never as narrow "...").
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TString {
public:
    TString() = default;
    explicit TString(int32_t value);
    explicit TString(uint32_t value);
    TString(uint32_t value, int radix, int width);
    explicit TString(double value);
    TString(const char* narrow);            // Windows-1251, NUL-terminated
    TString(const char* narrow, int count); // Windows-1251, count bytes (-1: NUL-terminated)
    TString(const char16_t* wide);
    explicit TString(char16_t unit);
    TString(const std::u16string& wide);
    // Only code page 1251 exists in this program; another one throws std::invalid_argument.
    TString(const std::string& narrow, int codePage);

    // "%8x": lower-case hexadecimal right-aligned in 8 characters.
    static TString Hex(uint32_t value);

    int Length() const { return static_cast<int>(text.size()); }
    bool IsEmpty() const { return text.empty(); }
    const char16_t* CStr() const { return text.c_str(); }
    const std::u16string& Str() const { return text; }
    char16_t operator[](int index) const { return text[static_cast<size_t>(index)]; }
    char16_t& operator[](int index) { return text[static_cast<size_t>(index)]; }

    int Find(const TString& what, int start = 0) const;
    TString SubString(int start, int count) const;
    TString Between(char16_t open, char16_t close) const;
    int ToInt(bool hexadecimal = false) const;
    // Windows-1251, ending at the first NUL (a C string); ToCp1251 converts every unit.
    std::string ToNarrow(int codePage = 1251) const;
    bool StartsWith(const TString& prefix) const;
    TString ToLower() const;

    TString& operator+=(const TString& other);
    bool operator==(const TString& other) const { return text == other.text; }
    bool operator!=(const TString& other) const { return text != other.text; }
    bool operator<(const TString& other) const { return text < other.text; }

    // 32-bit FNV-1 over the code units.
    uint32_t Hash() const;

private:
    std::u16string text;
};

TString operator+(const TString& a, const TString& b);
TString operator+(const TString& a, const char* narrow);
TString operator+(const char* narrow, const TString& b);
TString operator+(const TString& a, const char16_t* wide);
TString operator+(const char16_t* wide, const TString& b);
TString operator+(const TString& a, int32_t value);
TString operator+(const TString& a, uint32_t value);

template <> struct std::hash<TString> {
    size_t operator()(const TString& s) const noexcept { return s.Hash(); }
};

// Windows-1251 conversions (the Windows code page exactly; unmappable characters become "?").
std::u16string FromCp1251(const char* bytes, size_t count);
inline std::u16string FromCp1251(const std::string& bytes) {
    return FromCp1251(bytes.data(), bytes.size());
}
std::string ToCp1251(const std::u16string& text);

int CompareVersions(const TString& a, const TString& b);
int RoundToInt(double x);
double RoundTo1(double x);
double RoundTo2(double x);

bool CanReadFile(const TString& path);
// Writes through a temporary file in the same folder renamed over the target, so the old file
// stays whole if the write fails. Returns false on failure.
bool WriteWholeFile(const TString& path, const uint8_t* bytes, size_t count);
// The file's bytes after headRoom zero bytes; nullptr and count 0 for an absent or empty file.
std::unique_ptr<uint8_t[]> ReadWholeFile(const TString& path, size_t& count, size_t headRoom = 0);
TString ReadTextFile(const TString& path);

bool IsCharOfClass(uint8_t byte, bool letters, bool digits, bool point, bool underscoreDash,
                   bool blank);
// Bracketed registry form "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" to the 16-byte binary GUID;
// empty for a text too short to hold that form.
std::vector<uint8_t> ParseGuid(const TString& text);
