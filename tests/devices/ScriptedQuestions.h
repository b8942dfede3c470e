#pragma once
// Answers the program's yes/no questions from a script and records what was asked.
#include "session/Questions.h"

#include <QString>
#include <QStringList>

class ScriptedQuestions : public Questions {
public:
    bool Question(const QString& caption, const QString& text) override {
        asked.append(caption + QStringLiteral(": ") + text);
        return answer;
    }

    bool answer = false;
    QStringList asked;
};
