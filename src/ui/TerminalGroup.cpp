/*
 * Keeps a capped, coloured, time-stamped transcript and a command entry whose drop-down holds the
 * history, most recent first. Send goes through the send callback; only when the callback accepts
 * does it echo the text and move it to the top of the history. History and SetHistory read and
 * load that list for saving and restoring.
 */
#include "ui/TerminalGroup.h"

#include "qtsupport/QtText.h"
#include "support/TimeStamp.h"
#include "qtsupport/Anchoring.h"
#include "qtsupport/Controls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>

TerminalGroup::TerminalGroup(QWidget* page) : GroupFrame(page) {
    Controls::SetUpGroup(this, QStringLiteral("Терминал"), QRect(408, 162, 591, 255));
    transcript = new QTextEdit(this);
    Controls::SetRegularWeight(transcript);
    transcript->setGeometry(12, 24, 566, 191);
    transcript->setReadOnly(true);
    transcript->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    commandEntry = Controls::ComboBox(this, QRect(12, 221, 495, 21));
    commandEntry->setInsertPolicy(QComboBox::NoInsert);
    sendButton = Controls::Button(this, QStringLiteral("Отправить"), QRect(513, 221, 65, 21));

    Anchor(transcript, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    Anchor(commandEntry, Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge);
    Anchor(sendButton, Qt::RightEdge | Qt::BottomEdge);

    connect(sendButton, &QPushButton::clicked, this, &TerminalGroup::Send);
    connect(commandEntry->lineEdit(), &QLineEdit::returnPressed, this, &TerminalGroup::Send);
}

int TerminalGroup::LineCount() const {
    // An empty document still has one block, so emptiness is tested first to report zero lines.
    return transcript->document()->isEmpty() ? 0 : transcript->document()->blockCount();
}

void TerminalGroup::Output(TerminalDirection direction, const TString& line) {
    const bool received = direction == TerminalDirection::Received;
    const QString text = QString::fromStdString(FormatTime(TimeStamp::Now(), "h:m:s ", 0)) +
                         (received ? QStringLiteral(">>> ") : QStringLiteral("<<< ")) +
                         ToQString(line);
    // With MaxLines 101, a transcript that already holds 101 lines loses its oldest before the new
    // one is added, so it never exceeds 101.
    if (LineCount() > MaxLines - 1)
        RemoveFirstLine();
    AppendLine(text, received ? QColor(Qt::red) : QColor(Qt::blue));
}

void TerminalGroup::RemoveFirstLine() {
    QTextCursor cursor(transcript->document());
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void TerminalGroup::AppendLine(const QString& text, const QColor& colour) {
    QTextCursor cursor(transcript->document());
    cursor.movePosition(QTextCursor::End);
    // A new block is opened only when there is text already, so the first line goes into the
    // document's initial block with no blank line above it.
    if (LineCount() > 0)
        cursor.insertBlock();
    QTextCharFormat format;
    format.setForeground(colour);
    cursor.insertText(text, format);
    transcript->setTextCursor(cursor);
    QScrollBar* scroll = transcript->verticalScrollBar();
    scroll->setValue(scroll->maximum());
}

void TerminalGroup::Send() {
    const QString typed = commandEntry->currentText();
    // Nothing goes out for empty text, while the button is disabled, or before a callback is set.
    if (typed.isEmpty() || !sendButton->isEnabled() || !sendCommand)
        return;
    // What the device gets is Windows-1251, so the transcript shows the text as sent.
    const TString onWire(FromCp1251(ToCp1251(ToTString(typed).Str())));
    // The leading space is part of the wire form; a refused send leaves the transcript and the
    // history untouched.
    if (!sendCommand(u" " + onWire))
        return;
    Output(TerminalDirection::Sent, onWire);
    Remember(typed);
}

void TerminalGroup::Remember(const QString& command) {
    // Qt::MatchFixedString ignores letter case unless told otherwise.
    const int previous = commandEntry->findText(command, Qt::MatchFixedString);
    // A repeated command, matched regardless of case, moves to the top instead of appearing twice;
    // entries past MaxHistory are cut from the end.
    if (previous >= 0)
        commandEntry->removeItem(previous);
    commandEntry->insertItem(0, command);
    while (commandEntry->count() > MaxHistory)
        commandEntry->removeItem(MaxHistory);
    commandEntry->setEditText(command);
}

QStringList TerminalGroup::History() const {
    QStringList commands;
    for (int index = 0; index < commandEntry->count(); ++index)
        commands << commandEntry->itemText(index);
    return commands;
}

void TerminalGroup::SetHistory(const QStringList& commands) {
    commandEntry->clear();
    // Only the first MaxHistory commands are loaded, and the entry is left blank rather than
    // showing the first one.
    commandEntry->addItems(commands.mid(0, MaxHistory));
    commandEntry->setCurrentIndex(-1);
    commandEntry->setEditText(QString());
}
