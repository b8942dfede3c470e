// The terminal: time-stamped, coloured lines, the line cap, sending through the session callback
// only, the command history with its keys, a view and selection that stay while lines arrive,
// hidden radio lines, and the context menu's clearing and saving.
#include "WindowFixture.h"

#include "ui/TerminalGroup.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

namespace {

// The terminal of an opened window, with a send callback that the test can switch off.
class Terminal : public WindowFixture {
protected:
    // The callback refuses while the session flag is false and otherwise records the command it
    // was given.
    void SetUp() override {
        terminal = &Open().Main().Terminal();
        terminal->SetSendCommand([this](const TString& command) {
            if (!session)
                return false;
            sent.push_back(command);
            return true;
        });
    }
    // Each transcript line is one text block, so a line index is a block number.
    QString Line(int index) const {
        return terminal->Transcript()->document()->findBlockByNumber(index).text();
    }
    // The colour of a line is the foreground of its first fragment.
    QColor Colour(int index) const {
        const QTextBlock block = terminal->Transcript()->document()->findBlockByNumber(index);
        return block.begin().fragment().charFormat().foreground().color();
    }
    // Only sets the combo's edit text; nothing is sent until Send or a key or click.
    void Type(const QString& command) { terminal->CommandEntry()->setEditText(command); }

    TerminalGroup* terminal = nullptr;
    bool session = true;
    std::vector<TString> sent;
};

// Each line is a time as hh:mm:ss, then "<<<" for sent or ">>>" for received; sent lines are blue,
// received red, and the callback gets the command with one leading space.
TEST_F(Terminal, SentLinesAreBlueAndReceivedRed) {
    Type(QStringLiteral("ver"));
    terminal->Send();
    terminal->Output(TerminalDirection::Received, TString(u"Версия 1.58"));

    ASSERT_EQ(terminal->LineCount(), 2);
    const QRegularExpression sentLine(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d <<< ver$"));
    const QRegularExpression receivedLine(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d >>> Версия 1.58$"));
    EXPECT_TRUE(sentLine.match(Line(0)).hasMatch()) << Line(0).toStdString();
    EXPECT_TRUE(receivedLine.match(Line(1)).hasMatch()) << Line(1).toStdString();
    EXPECT_EQ(Colour(0), QColor(0, 0, 255));
    EXPECT_EQ(Colour(1), QColor(255, 0, 0));
    EXPECT_EQ(sent, std::vector<TString>{TString(u" ver")});
}

// With a cap of 101, 150 lines drop the oldest 49, so the first remaining line is 49 and the last
// 149; the view shows the end.
TEST_F(Terminal, KeepsAtMost101LinesAndShowsTheNewest) {
    window->show();
    for (int line = 0; line < 150; ++line)
        terminal->Output(TerminalDirection::Received, TString(line));
    EXPECT_EQ(terminal->LineCount(), 101);
    EXPECT_TRUE(Line(0).endsWith(QStringLiteral(">>> 49")));
    EXPECT_TRUE(Line(100).endsWith(QStringLiteral(">>> 149")));
    const QScrollBar* scroll = terminal->Transcript()->verticalScrollBar();
    EXPECT_GT(scroll->maximum(), 0);
    EXPECT_EQ(scroll->value(), scroll->maximum());
}

// Three refusals: the callback returning false, a disabled send button, and empty text; none shows
// a line or adds to the history.
TEST_F(Terminal, NothingIsSentOrShownWithoutSessionOrWhileDisabled) {
    session = false;
    Type(QStringLiteral("ver"));
    terminal->Send();
    session = true;
    terminal->SendButton()->setEnabled(false);
    terminal->Send();
    terminal->SendButton()->setEnabled(true);
    Type(QString());
    terminal->Send();

    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(terminal->LineCount(), 0);
    EXPECT_TRUE(terminal->History().isEmpty());
}

// Return in the entry and a click on the button take the same path to the callback.
TEST_F(Terminal, EnterAndTheButtonSend) {
    Type(QStringLiteral("gsm?"));
    QTest::keyClick(terminal->CommandEntry(), Qt::Key_Return);
    Type(QStringLiteral("#S0?"));
    QTest::mouseClick(terminal->SendButton(), Qt::LeftButton);
    EXPECT_EQ(sent, (std::vector<TString>{TString(u" gsm?"), TString(u" #S0?")}));
}

// Characters the device cannot get are shown and sent as "?": the Cyrillic word stays, the check
// mark does not.
TEST_F(Terminal, SentTextIsShownAsTheDeviceGetsIt) {
    Type(QStringLiteral("привет ✓"));
    terminal->Send();
    EXPECT_TRUE(Line(0).endsWith(QStringLiteral("<<< привет ?")));
    EXPECT_EQ(sent, std::vector<TString>{TString(u" привет ?")});
}

// Each case starts from an empty history; a repeated command moves to the top, a repeat differing
// only in case replaces the old spelling, and an eleventh distinct command pushes out the oldest.
TEST_F(Terminal, HistoryKeepsTenDistinctCommandsMostRecentFirst) {
    const struct {
        const char* name;
        QStringList typed;
        QStringList history;
    } cases[] = {
        {"repeat stays once at the top", {"a", "b", "a"}, {"a", "b"}},
        {"other case replaces the entry", {"ver", "gsm?", "VER"}, {"VER", "gsm?"}},
        {"eleventh pushes out the oldest",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"},
         {"11", "10", "9", "8", "7", "6", "5", "4", "3", "2"}},
        {"repeat of the oldest when full",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "1"},
         {"1", "10", "9", "8", "7", "6", "5", "4", "3", "2"}},
    };
    for (const auto& item : cases) {
        terminal->SetHistory({});
        for (const QString& command : item.typed) {
            Type(command);
            terminal->Send();
        }
        EXPECT_EQ(terminal->History(), item.history) << item.name;
        // After sending, the entry still holds the last typed command.
        EXPECT_EQ(terminal->CommandEntry()->currentText(), item.typed.last()) << item.name;
    }
}

// 101 lines fill the transcript to its cap, so the ten that follow each remove the oldest line.
TEST_F(Terminal, AViewScrolledBackAndASelectionStayWhileLinesArrive) {
    window->show();
    for (int line = 0; line < 101; ++line)
        terminal->Output(TerminalDirection::Received, TString(line));
    QTextEdit* transcript = terminal->Transcript();
    QScrollBar* scroll = transcript->verticalScrollBar();
    // Half way up is a view that is not at the bottom, which must not jump to the newest line.
    scroll->setValue(scroll->maximum() / 2);
    QTextCursor selection(transcript->document()->findBlockByNumber(60));
    selection.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    transcript->setTextCursor(selection);
    const QString selected = selection.selectedText();
    // The block at the top left corner of the viewport marks what the user sees.
    const int topLine = transcript->cursorForPosition(QPoint(2, 2)).blockNumber();

    for (int line = 101; line < 111; ++line)
        terminal->Output(TerminalDirection::Received, TString(line));
    EXPECT_EQ(transcript->textCursor().selectedText(), selected);
    // The oldest lines went, so the same text stands ten lines higher up in the document.
    EXPECT_EQ(transcript->cursorForPosition(QPoint(2, 2)).blockNumber(), topLine - 10);
    // The view is still not at the bottom after the new lines.
    EXPECT_LT(scroll->value(), scroll->maximum());

    // Once moved to the bottom, the view follows new lines again.
    scroll->setValue(scroll->maximum());
    terminal->Output(TerminalDirection::Received, TString(u"newest"));
    EXPECT_EQ(scroll->value(), scroll->maximum()) << "a view at the bottom follows";
}

// Received lines beginning with "#R:" are radio lines; the typed "#R" is a sent line and stays.
TEST_F(Terminal, RadioLinesCanBeHidden) {
    terminal->Output(TerminalDirection::Received, TString(u"#R:!1! TW2 :1$"));
    terminal->Output(TerminalDirection::Received, TString(u"#S6:127"));
    Type(QStringLiteral("#R"));
    terminal->Send();
    terminal->Output(TerminalDirection::Received, TString(u"#R:!2! AM :144$"));

    // Ticking the box removes the two radio lines already shown, leaving 2; a new radio line is
    // then dropped while "#S0:0" is added, giving 3.
    terminal->HideRadioLinesBox()->setChecked(true);
    ASSERT_EQ(terminal->LineCount(), 2) << "the radio lines already shown go too";
    EXPECT_TRUE(Line(0).endsWith(QStringLiteral(">>> #S6:127")));
    EXPECT_TRUE(Line(1).endsWith(QStringLiteral("<<< #R"))) << "what the user typed stays";
    terminal->Output(TerminalDirection::Received, TString(u"#R:!1! TW2 :1$"));
    terminal->Output(TerminalDirection::Received, TString(u"#S0:0"));
    EXPECT_EQ(terminal->LineCount(), 3);

    // After unticking, a radio line is shown again and the count reaches 4.
    terminal->HideRadioLinesBox()->setChecked(false);
    terminal->Output(TerminalDirection::Received, TString(u"#R:!1! TW2 :1$"));
    EXPECT_EQ(terminal->LineCount(), 4);
}

// The menu is created on demand and owned here, so the unique_ptr deletes it.
TEST_F(Terminal, ContextMenuClearsAndSavesTheTranscript) {
    Type(QStringLiteral("ver"));
    terminal->Send();
    terminal->Output(TerminalDirection::Received, TString(u"Версия 1.58"));
    std::unique_ptr<QMenu> menu(terminal->CreateContextMenu());
    // Finds a menu action by its exact text, or null.
    const auto item = [&menu](const QString& text) {
        for (QAction* action : menu->actions())
            if (action->text() == text)
                return action;
        return static_cast<QAction*>(nullptr);
    };
    ASSERT_NE(item(QStringLiteral("Очистить")), nullptr);
    ASSERT_NE(item(QStringLiteral("Сохранить в файл…")), nullptr);

    // The scripted dialog answers with a path in the temporary folder; the saved text has a CR LF
    // after every line and the Cyrillic in Windows-1251.
    const std::string path = (folder.Path() / "saved.txt").string();
    dialogs.files = {QString::fromStdString(path)};
    item(QStringLiteral("Сохранить в файл…"))->trigger();
    const std::string saved = folder.ReadFile("saved.txt");
    EXPECT_NE(saved.find(" <<< ver\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find(" >>> \xC2\xE5\xF0\xF1\xE8\xFF 1.58\r\n"), std::string::npos)
        << "Windows-1251, a line break after every line";

    // A path in a missing folder makes the save fail, which is reported through an error dialog.
    dialogs.files = {QString::fromStdString((folder.Path() / "missing" / "saved.txt").string())};
    item(QStringLiteral("Сохранить в файл…"))->trigger();
    EXPECT_EQ(dialogs.calls.back().kind, FakeDialogs::Kind::Error);

    // Clearing removes every line.
    item(QStringLiteral("Очистить"))->trigger();
    EXPECT_EQ(terminal->LineCount(), 0);
}

// Posted events are flushed after Return so the entry's selection is in place; Up walks from the
// newest history entry to the oldest and stops there, Down comes back to the command just sent,
// and one more Down gives an empty line.
TEST_F(Terminal, EntryKeepsTheSentCommandSelectedAndTheArrowsWalkTheHistory) {
    terminal->SetHistory({QStringLiteral("b"), QStringLiteral("a")});
    Type(QStringLiteral("c"));
    QTest::keyClick(terminal->CommandEntry(), Qt::Key_Return);
    QCoreApplication::sendPostedEvents();
    QLineEdit* entry = terminal->CommandEntry()->lineEdit();
    EXPECT_EQ(entry->text(), QStringLiteral("c"));
    EXPECT_EQ(entry->selectedText(), QStringLiteral("c")) << "typing replaces it";

    const auto press = [this, entry](Qt::Key key) {
        QTest::keyClick(terminal->CommandEntry(), key);
        return entry->selectedText();
    };
    EXPECT_EQ(press(Qt::Key_Up), QStringLiteral("b"));
    EXPECT_EQ(press(Qt::Key_Up), QStringLiteral("a"));
    EXPECT_EQ(press(Qt::Key_Up), QStringLiteral("a")) << "the oldest is the end";
    EXPECT_EQ(press(Qt::Key_Down), QStringLiteral("b"));
    EXPECT_EQ(press(Qt::Key_Down), QStringLiteral("c"));
    press(Qt::Key_Down);
    EXPECT_EQ(entry->text(), QString()) << "below the newest: a fresh line";
}

} // namespace
