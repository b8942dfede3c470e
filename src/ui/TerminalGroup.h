#pragma once
// Group "Терминал": the time-stamped, coloured transcript of typed commands and device lines, and
// the command entry with its history. Commands reach the device only through the send callback.
#include "support/TString.h"

#include "ui/GroupFrame.h"

#include <functional>

class Dialogs;
class QCheckBox;
class QComboBox;
class QMenu;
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

    // The transcript's context menu: the standard entries, "Очистить" and "Сохранить в файл…".
    QMenu* CreateContextMenu();
    // Asks for a file and writes the transcript there (Windows-1251, CR LF); reports a failure.
    void SaveTranscript(Dialogs& dialogs);
    bool WriteTranscript(const QString& path) const;

    QTextEdit* Transcript() const { return transcript; }
    QComboBox* CommandEntry() const { return commandEntry; }
    // Batches disable it; a disabled button also stops the Enter key.
    QPushButton* SendButton() const { return sendButton; }
    // Checked, the radio devices' "#R" lines stay out of the transcript.
    QCheckBox* HideRadioLinesBox() const { return hideRadioLines; }

signals:
    // "Сохранить в файл…" was chosen; the window answers with SaveTranscript.
    void SaveRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RemoveFirstLine();
    void AppendLine(const QString& text, const QColor& colour);
    void RemoveRadioLines();
    void Remember(const QString& command);
    // Up (older) or Down (newer) through the kept commands.
    void WalkHistory(int step);

    QTextEdit* transcript;
    QCheckBox* hideRadioLines;
    QComboBox* commandEntry;
    QPushButton* sendButton;
    SendCommand sendCommand;
};
