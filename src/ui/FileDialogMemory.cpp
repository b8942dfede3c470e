/*
 * Keeps, for each open dialog kind, its title, filter, last chosen file and the folder it opens
 * in. Choose opens the dialog in the remembered folder and, on a confirmed choice, stores the file
 * and the folder derived from it. FileNames and RestoreFileNames move the four names out and in,
 * in FileDialogKind order.
 */
#include "ui/FileDialogMemory.h"

#include <algorithm>

// "C:\fw\a.enc" gives "C:\fw", "/a.enc" gives "/" (separator at 0), and "a.enc" gives "." because
// lastIndexOf returns -1 for both separators.
QString FolderOf(const QString& fileName) {
    if (fileName.isEmpty())
        return QString();
    const qsizetype separator = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
    if (separator < 0)
        return QStringLiteral(".");
    if (separator == 0)
        return fileName.left(1);
    return fileName.left(separator);
}

FileDialogMemory::FileDialogMemory() {
    // The firmware, profile and sound dialogs share one title. Each dialog starts with no file and
    // an empty folder, which means the working folder.
    const QString upload = QStringLiteral("Прошивка");
    (*this)[FileDialogKind::Firmware] = {upload, QStringLiteral(".enc (*.enc)"), {}, {}};
    (*this)[FileDialogKind::Profile] = {upload, QStringLiteral(".evc (*.evc)"), {}, {}};
    (*this)[FileDialogKind::Settings] = {
        QStringLiteral("Загрузка параметров"), QStringLiteral(".set (*.set)"), {}, {}};
    (*this)[FileDialogKind::Sounds] = {upload, QStringLiteral(".psnd (*.psnd)"), {}, {}};
}

void FileDialogMemory::Restore(FileDialogKind kind, const QString& fileName) {
    RememberedDialog& dialog = (*this)[kind];
    dialog.fileName = fileName;
    dialog.folder = FolderOf(fileName);
}

std::array<QString, 4> FileDialogMemory::FileNames() const {
    std::array<QString, 4> fileNames;
    for (size_t index = 0; index < dialogs.size(); ++index)
        fileNames[index] = dialogs[index].fileName;
    return fileNames;
}

void FileDialogMemory::RestoreFileNames(const std::array<QString, 4>& fileNames) {
    // An empty name also clears the folder, so that dialog opens in the working folder again.
    for (size_t index = 0; index < dialogs.size(); ++index)
        Restore(static_cast<FileDialogKind>(index), fileNames[index]);
}

std::optional<QString> FileDialogMemory::Choose(FileDialogKind kind, Dialogs& dialogs) {
    RememberedDialog& dialog = (*this)[kind];
    std::optional<QString> chosen = dialogs.OpenFile(dialog.title, dialog.filter, dialog.folder);
    if (chosen)
        Restore(kind, *chosen);
    return chosen;
}
