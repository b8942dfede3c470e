/*
 * Implements the Dialogs interface with Qt's modal message boxes and file dialogs, each parented
 * to the current owner window, which may be null. Questions report true only for Yes, and file
 * choices come back as nullopt when the user cancels.
 */
#include "ui/QtDialogs.h"

#include <QFileDialog>
#include <QMessageBox>

void QtDialogs::Information(const QString& caption, const QString& text) {
    QMessageBox::information(owner, caption, text);
}

void QtDialogs::Warning(const QString& caption, const QString& text) {
    QMessageBox::warning(owner, caption, text);
}

void QtDialogs::Error(const QString& caption, const QString& text) {
    QMessageBox::critical(owner, caption, text);
}

void QtDialogs::ErrorWithDetails(const QString& caption, const QString& text,
                                 const QString& details) {
    // The box is built by hand to add the informative text, shown under the main text; it still
    // offers only Ok.
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, owner);
    box.setInformativeText(details);
    box.exec();
}

bool QtDialogs::Question(const QString& caption, const QString& text) {
    return QMessageBox::question(owner, caption, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

bool QtDialogs::QuestionWithDetails(const QString& caption, const QString& text,
                                    const QString& details) {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                    owner);
    box.setInformativeText(details);
    return box.exec() == QMessageBox::Yes;
}

// An empty name is how the Qt file dialogs report a cancel, so it becomes nullopt.
static std::optional<QString> Chosen(const QString& fileName) {
    if (fileName.isEmpty())
        return std::nullopt;
    return fileName;
}

std::optional<QString> QtDialogs::OpenFile(const QString& title, const QString& filter,
                                           const QString& folder) {
    return Chosen(QFileDialog::getOpenFileName(owner, title, folder, filter));
}

std::optional<QString> QtDialogs::SaveFile(const QString& title, const QString& filter,
                                           const QString& folder, const QString& defaultSuffix) {
    QFileDialog dialog(owner, title, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    // A save dialog accepted with no file selected is treated like a cancel; Qt appends the
    // default suffix when the typed name has none.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return Chosen(dialog.selectedFiles().first());
}
