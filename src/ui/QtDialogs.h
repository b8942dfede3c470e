/*
 * Declares the Qt-backed Dialogs implementation, which holds only a non-owning pointer to the
 * window used as the parent of each dialog.
 */
#pragma once
// Dialogs shown with QMessageBox and QFileDialog, owned by the given window.
#include "ui/Dialogs.h"

class QWidget;

class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* owner = nullptr) : owner(owner) {}
    // A new owner affects only dialogs shown afterwards; with a null owner they have no parent
    // window.
    void SetOwner(QWidget* window) { owner = window; }

    void Information(const QString& caption, const QString& text) override;
    void Warning(const QString& caption, const QString& text) override;
    void Error(const QString& caption, const QString& text) override;
    void ErrorWithDetails(const QString& caption, const QString& text,
                          const QString& details) override;
    bool Question(const QString& caption, const QString& text) override;
    bool QuestionWithDetails(const QString& caption, const QString& text,
                             const QString& details) override;
    std::optional<QString> OpenFile(const QString& title, const QString& filter,
                                    const QString& folder) override;
    std::optional<QString> SaveFile(const QString& title, const QString& filter,
                                    const QString& folder, const QString& defaultSuffix) override;

private:
    QWidget* owner;
};
