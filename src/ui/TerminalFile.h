#pragma once
// "terminal.txt": the last file names of the four remembered dialogs (one a line, possibly empty)
// and then the terminal's command history, most recent first. Windows-1251 with CR LF.
#include <QString>
#include <QStringList>

#include <array>

struct TerminalFileContents {
    std::array<QString, 4> dialogFileNames; // firmware, profile, settings file, sounds
    QStringList history;                    // the terminal keeps the first ten
};

namespace TerminalFile {

inline const QString Name = QStringLiteral("terminal.txt");

// A missing file gives empty names and an empty history.
TerminalFileContents Read(const QString& path = Name);
// Written whole or not at all; a failure is not reported (the file is a convenience).
void Write(const TerminalFileContents& contents, const QString& path = Name);

} // namespace TerminalFile
