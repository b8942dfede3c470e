/*
 * Converts between test text and link frames. CommandFrame turns a command into a Windows-1251
 * payload with a closing NUL and hands it to LinkFrame::Build. Decode runs LinkFrame::Scan over
 * captured bytes. It copies each frame's kind, flags and payload, counts checksum failures and
 * records how many trailing bytes belong to an unfinished frame. Text and Lines read the text
 * frames back.
 */
#include "sim/SimFrames.h"

#include "qtsupport/QtText.h"

TString DeviceFrame::Text() const {
    // Byte 0 is skipped, and the scan stops at the first NUL or at the payload's end.
    size_t end = 1;
    while (end < payload.size() && payload[end] != 0)
        ++end;
    return TString(FromCp1251(reinterpret_cast<const char*>(payload.data()) + 1, end - 1));
}

void PrintTo(const TString& text, std::ostream* out) {
    *out << '"' << ToQString(text).toStdString() << '"';
}

std::vector<TString> DecodedOutput::Lines() const {
    std::vector<TString> lines;
    for (const DeviceFrame& frame : frames)
        lines.push_back(frame.Text());
    return lines;
}

std::vector<uint8_t> CommandFrame(const TString& command) {
    std::string payload = command.ToNarrow(1251);
    payload.push_back('\0');
    return LinkFrame::Build(reinterpret_cast<const uint8_t*>(payload.data()), payload.size());
}

DecodedOutput Decode(const std::vector<uint8_t>& wire) {
    DecodedOutput output;
    const LinkFrame::ScanResult scan = LinkFrame::Scan(
        wire.data(), wire.size(),
        [&output](const LinkFrame::Frame& frame) {
            output.frames.push_back(
                {frame.kind, frame.flags, {frame.payload, frame.payload + frame.length}});
            return true;
        },
        [&output] { ++output.badChecksums; });
    output.keptBytes = wire.size() - scan.keepFrom;
    return output;
}
