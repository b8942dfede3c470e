#pragma once
// The four open dialogs whose last chosen file is kept between runs ("terminal.txt").
#include "ui/Dialogs.h"

#include <QString>

#include <array>
#include <optional>

// In the order of their lines in "terminal.txt".
enum class FileDialogKind { Firmware, Profile, Settings, Sounds };

struct RememberedDialog {
    QString title;
    QString filter;
    QString fileName;
    QString folder; // empty: the working folder
};

// The folder part of a file name: everything before the later of the last "/" and "\". A name
// with neither lies in the working folder ("."); an empty name gives an empty folder.
QString FolderOf(const QString& fileName);

class FileDialogMemory {
public:
    FileDialogMemory();

    RememberedDialog& operator[](FileDialogKind kind) { return dialogs[Index(kind)]; }
    const RememberedDialog& operator[](FileDialogKind kind) const { return dialogs[Index(kind)]; }

    // Restores a dialog's last file name and, from it, the folder it opens in.
    void Restore(FileDialogKind kind, const QString& fileName);
    // All four file names, in the order of FileDialogKind.
    std::array<QString, 4> FileNames() const;
    void RestoreFileNames(const std::array<QString, 4>& fileNames);
    // Opens the dialog; a confirmed choice is remembered and returned.
    std::optional<QString> Choose(FileDialogKind kind, Dialogs& dialogs);

private:
    static size_t Index(FileDialogKind kind) { return static_cast<size_t>(kind); }

    std::array<RememberedDialog, 4> dialogs;
};
