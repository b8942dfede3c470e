#pragma once
// Group "Терминал": the time-stamped, coloured transcript of typed commands and device lines, and
// the command entry with its history. Commands reach the device only through the send callback.
#include "support/TString.h"

#include "ui/GroupFrame.h"

#include <functional>

class QComboBox;
class QPushButton;
class QTextEdit;

enum class TerminalDirection { Sent = 0, Received = 1 };

class TerminalGroup : public GroupFrame {
    Q_OBJECT

public:
    // Takes the command as it goes on the wire (" " + typed text) and queues it with await and
    // echo; returns false when there is no session, and then nothing is sent.
    using SendCommand = std::function<bool(const TString& command)>;

    static constexpr int MaxLines = 101;
    static constexpr int MaxHistory = 10;

    explicit TerminalGroup(QWidget* page);

    void SetSendCommand(SendCommand send) { sendCommand = std::move(send); }
    void Output(TerminalDirection direction, const TString& line);
    // The send button's and the Enter key's handler.
    void Send();

    // Most recent first.
    QStringList History() const;
    void SetHistory(const QStringList& commands);
    int LineCount() const;

    QTextEdit* Transcript() const { return transcript; }
    QComboBox* CommandEntry() const { return commandEntry; }
    // Batches disable it; a disabled button also stops the Enter key.
    QPushButton* SendButton() const { return sendButton; }

private:
    void RemoveFirstLine();
    void AppendLine(const QString& text, const QColor& colour);
    void Remember(const QString& command);

    QTextEdit* transcript;
    QComboBox* commandEntry;
    QPushButton* sendButton;
    SendCommand sendCommand;
};
