#pragma once
// Modal yes/no questions owned by the main window. The window answers them with message boxes;
// tests answer them without a person.
#include <QString>

class Questions {
public:
    virtual ~Questions() = default;
    // True for Yes.
    virtual bool Question(const QString& caption, const QString& text) = 0;
};
