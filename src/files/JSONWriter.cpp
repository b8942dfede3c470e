/*
 * Builds JSON text byte by byte into a growable buffer. Begin and End open and close arrays and
 * objects, the Member overloads each write one key with a scalar value, and every byte goes
 * through Append, which grows the buffer through Reserve. Two flags carry the layout from call to
 * call: needComma says a sibling was already written at this depth, and newLine says the next
 * opener goes on its own indented line. Calls must nest, and members belong inside objects.
 */
#include "files/JSONWriter.h"

#include <cstdio>
#include <cstring>

namespace {

// Room kept free after every append, as the format's growth rule asks.
constexpr size_t margin = 100;

} // namespace

JSONWriter::JSONWriter(size_t initialCapacity)
    : capacity(initialCapacity), buffer(std::make_unique<uint8_t[]>(initialCapacity)) {}

// Inside a container that already has a sibling, the comma comes first. The document's first
// opener has newLine false, so it starts at the very first byte with no line break.
void JSONWriter::Begin(char bracket) {
    if (newLine && needComma)
        Append(',');
    if (newLine)
        Indent(depth);
    Append(bracket);
    needComma = false;
    newLine = true;
    ++depth;
}

// A container that got at least one child closes on its own line at the parent's depth. An empty
// one closes on the same line, so BeginObject followed by EndObject gives "{}".
void JSONWriter::End(char bracket) {
    if (depth == 0)
        throw depth; // more containers closed than opened
    --depth;
    if (needComma)
        Indent(depth);
    Append(bracket);
    needComma = true;
}

void JSONWriter::Member(const char* key, int32_t value) {
    BeginMember(key);
    char digits[16];
    // An int32 takes at most 11 characters ("-2147483648"), so the 16-byte buffer always holds the
    // digits and count is their exact length.
    const int count = std::snprintf(digits, sizeof digits, "%d", static_cast<int>(value));
    Append(digits, static_cast<size_t>(count));
    EndMember();
}

void JSONWriter::Member(const char* key, bool value) {
    BeginMember(key);
    if (value)
        Append("true", 4);
    else
        Append("false", 5);
    EndMember();
}

void JSONWriter::Member(const char* key, const TString& value) {
    BeginMember(key);
    WriteString(value);
    EndMember();
}

void JSONWriter::BeginMember(const char* key) {
    if (needComma)
        Append(',');
    Indent(depth);
    Append('"');
    Append(key, std::strlen(key));
    Append("\" : ", 4);
    newLine = false;
}

void JSONWriter::EndMember() {
    newLine = true;
    needComma = true;
}

void JSONWriter::Indent(int level) {
    if (level < 0 || level > maximumDepth)
        throw level;
    Append('\n');
    for (int tab = 0; tab < level; ++tab)
        Append('\t');
}

void JSONWriter::WriteString(const TString& value) {
    Append('"');
    for (char16_t unit : value.Str()) {
        if (unit == 0)
            break; // the text ends at its first NUL, as a C string does
        switch (unit) {
        case u'"':
            Append("\\\"", 2);
            break;
        case u'\\':
            Append("\\\\", 2);
            break;
        case u'\n':
            Append("\\n", 2);
            break;
        case u'\r':
            Append("\\r", 2);
            break;
        case u'\t':
            Append("\\t", 2);
            break;
        default:
            if (unit < 128) {
                Append(static_cast<char>(unit));
            } else {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(unit));
                Append(escape, 6);
            }
        }
    }
    Append('"');
}

// Every append, single characters included, checks its room, so no input can write past the
// buffer.
void JSONWriter::Append(const char* bytes, size_t count) {
    Reserve(count);
    std::memcpy(buffer.get() + length, bytes, count);
    length += count;
}

void JSONWriter::Reserve(size_t count) {
    // Example: with length 9950, count 6 and capacity 10000, 10056 exceeds 10000, so the capacity
    // doubles once to 20000.
    if (length + count + margin <= capacity)
        return;
    // A zero capacity starts from margin so that the doubling loop can end.
    size_t grown = capacity == 0 ? margin : capacity;
    while (grown < length + count + margin)
        grown *= 2;
    auto larger = std::make_unique<uint8_t[]>(grown);
    if (length > 0)
        std::memcpy(larger.get(), buffer.get(), length);
    buffer = std::move(larger);
    capacity = grown;
}
