#pragma once
// The writer of settings files: JSON text whose exact bytes are fixed (TAB indentation, " : "
// between key and value, LF line ends, every character above 127 as a "\uXXXX" escape), so the
// files are pure ASCII and compare byte for byte.
#include "support/TString.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class JSONWriter {
public:
    // Deepest indentation the writer produces; anything deeper is a programming error and
    // throws a plain integer.
    static constexpr int maximumDepth = 12;

    explicit JSONWriter(size_t initialCapacity);

    void BeginObject() { Begin('{'); }
    void BeginArray() { Begin('['); }
    void EndObject() { End('}'); }
    void EndArray() { End(']'); }

    // The key is ASCII and written as it is.
    void Member(const char* key, int32_t value);
    void Member(const char* key, bool value);
    void Member(const char* key, const TString& value);

    const uint8_t* Output() const { return buffer.get(); }
    size_t Length() const { return length; }
    size_t Capacity() const { return capacity; }

private:
    void Begin(char bracket);
    void End(char bracket);
    void BeginMember(const char* key);
    void EndMember();
    void Indent(int level);
    void WriteString(const TString& value);
    void Append(const char* bytes, size_t count);
    void Append(char byte) { Append(&byte, 1); }
    void Reserve(size_t count);

    size_t capacity;
    int depth = 0;
    bool needComma = false;
    bool newLine = false;
    std::unique_ptr<uint8_t[]> buffer;
    size_t length = 0;
};
