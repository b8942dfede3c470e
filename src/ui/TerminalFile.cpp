/*
 * Reads and writes the terminal file as Windows-1251 text. The first four lines fill the dialog
 * file names and the non-empty lines after them form the history. Writing puts out the names and
 * then the history, each line ending in CR LF.
 */
#include "ui/TerminalFile.h"

#include "qtsupport/QtText.h"
#include "support/TString.h"

namespace TerminalFile {

static QStringList ReadLines(const QString& path) {
    size_t count = 0;
    const auto bytes = ReadWholeFile(ToTString(path), count);
    if (!bytes)
        return {};
    const QString text =
        ToQString(TString(FromCp1251(reinterpret_cast<const char*>(bytes.get()), count)));
    QStringList lines = text.split(u'\n');
    // An empty or missing file still splits into one empty string, which is dropped here, so it
    // yields no lines.
    if (lines.last().isEmpty())
        lines.removeLast(); // the break after the last line
    for (QString& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    return lines;
}

TerminalFileContents Read(const QString& path) {
    TerminalFileContents contents;
    const QStringList lines = ReadLines(path);
    const qsizetype names = static_cast<qsizetype>(contents.dialogFileNames.size());
    for (qsizetype index = 0; index < names && index < lines.size(); ++index)
        contents.dialogFileNames[static_cast<size_t>(index)] = lines[index];
    // Empty names keep their slot so the four positions stay in step, but empty lines after them
    // are left out of the history.
    for (qsizetype index = names; index < lines.size(); ++index)
        if (!lines[index].isEmpty())
            contents.history << lines[index];
    return contents;
}

void Write(const TerminalFileContents& contents, const QString& path) {
    QString text;
    for (const QString& name : contents.dialogFileNames)
        text += name + QStringLiteral("\r\n");
    for (const QString& command : contents.history)
        text += command + QStringLiteral("\r\n");
    const std::string bytes = ToCp1251(ToTString(text).Str());
    WriteWholeFile(ToTString(path), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

} // namespace TerminalFile
