#pragma once
// The window's dialogs in the shapes the lower layers ask for: yes/no questions for the session
// and the device groups, error messages for the settings pages.
#include "config/MessageSink.h"
#include "session/Questions.h"
#include "ui/Dialogs.h"

class DialogQuestions : public Questions {
public:
    explicit DialogQuestions(Dialogs& dialogs) : dialogs(dialogs) {}
    bool Question(const QString& caption, const QString& text) override {
        return dialogs.Question(caption, text);
    }

private:
    Dialogs& dialogs;
};

class DialogMessages : public MessageSink {
public:
    explicit DialogMessages(Dialogs& dialogs) : dialogs(dialogs) {}
    void ShowError(const QString& text, const QString& caption) override {
        dialogs.Error(caption, text);
    }
    void ShowErrorWithDetails(const QString& text, const QString& caption,
                              const QString& details) override {
        dialogs.ErrorWithDetails(caption, text, details);
    }

private:
    Dialogs& dialogs;
};
