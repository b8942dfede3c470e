#pragma once
// Scripted dialogs for tests: questions and file dialogs take their answers from queues (No and
// cancel once a queue is empty) and every call is recorded.
#include "ui/Dialogs.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class FakeDialogs : public Dialogs {
public:
    enum class Kind { Information, Warning, Error, Question, OpenFile, SaveFile };

    struct Call {
        Kind kind;
        QString caption;      // caption of a message box, title of a file dialog
        QString text;         // text of a message box, filter of a file dialog
        QString folder;       // file dialogs only
        QString details = {}; // informative text of a message box
    };

    std::deque<bool> answers;
    std::function<void()> whileAsking; // runs before a question is answered: the user thinking
    std::deque<std::optional<QString>> files;
    std::vector<Call> calls;

    void Information(const QString& caption, const QString& text) override {
        calls.push_back({Kind::Information, caption, text, {}});
    }
    void Warning(const QString& caption, const QString& text) override {
        calls.push_back({Kind::Warning, caption, text, {}});
    }
    void Error(const QString& caption, const QString& text) override {
        calls.push_back({Kind::Error, caption, text, {}});
    }
    void ErrorWithDetails(const QString& caption, const QString& text,
                          const QString& details) override {
        calls.push_back({Kind::Error, caption, text, {}, details});
    }
    bool Question(const QString& caption, const QString& text) override {
        calls.push_back({Kind::Question, caption, text, {}});
        if (whileAsking)
            whileAsking();
        return Take(answers, false);
    }
    std::optional<QString> OpenFile(const QString& title, const QString& filter,
                                    const QString& folder) override {
        calls.push_back({Kind::OpenFile, title, filter, folder});
        return Take(files, std::optional<QString>());
    }
    std::optional<QString> SaveFile(const QString& title, const QString& filter,
                                    const QString& folder, const QString&) override {
        calls.push_back({Kind::SaveFile, title, filter, folder});
        return Take(files, std::optional<QString>());
    }

    // Captions and texts of the message boxes shown so far, as "caption: text".
    QStringList Messages() const {
        QStringList shown;
        for (const Call& call : calls)
            if (call.kind != Kind::OpenFile && call.kind != Kind::SaveFile)
                shown << call.caption + QStringLiteral(": ") + call.text;
        return shown;
    }

private:
    // The queue's next answer, or the fallback once it is empty.
    template <class T> static T Take(std::deque<T>& queue, T fallback) {
        if (!queue.empty()) {
            fallback = std::move(queue.front());
            queue.pop_front();
        }
        return fallback;
    }
};
