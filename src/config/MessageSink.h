#pragma once
// Where the settings pages send their modal error messages; the main window shows them as
// message boxes it owns, tests record them.
#include <QString>

class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void ShowError(const QString& text, const QString& caption) = 0;
    // The same with a second, explanatory text under the message (by default appended to it).
    virtual void ShowErrorWithDetails(const QString& text, const QString& caption,
                                      const QString& details) {
        ShowError(text + u'\n' + details, caption);
    }
};
