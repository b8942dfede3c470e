#pragma once
// Every message box and file dialog of the program goes through this interface, so tests can
// answer questions and pick files without a person.
#include <QString>

#include <optional>

class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual void Information(const QString& caption, const QString& text) = 0;
    virtual void Warning(const QString& caption, const QString& text) = 0;
    virtual void Error(const QString& caption, const QString& text) = 0;
    // An error box whose informative text, under the message, explains it.
    virtual void ErrorWithDetails(const QString& caption, const QString& text,
                                  const QString& details) = 0;
    // Yes/No question; true for Yes.
    virtual bool Question(const QString& caption, const QString& text) = 0;
    // The same with a second text under the question, for what the program adds to it.
    virtual bool QuestionWithDetails(const QString& caption, const QString& text,
                                     const QString& details) {
        return Question(caption, text + QStringLiteral("\n\n") + details);
    }

    // Filters in Qt form, e.g. ".enc (*.enc)". An empty folder means the working folder.
    // The result is the chosen file, or nothing when the user cancels.
    virtual std::optional<QString> OpenFile(const QString& title, const QString& filter,
                                            const QString& folder) = 0;
    virtual std::optional<QString> SaveFile(const QString& title, const QString& filter,
                                            const QString& folder,
                                            const QString& defaultSuffix) = 0;
};
