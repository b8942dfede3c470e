// The terminal: time-stamped, coloured lines, the line cap, sending through the session callback
// only, and the command history.
#include "WindowFixture.h"

#include "ui/TerminalGroup.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

namespace {

class Terminal : public WindowFixture {
protected:
    void SetUp() override {
        terminal = &Open().Main().Terminal();
        terminal->SetSendCommand([this](const TString& command) {
            if (!session)
                return false;
            sent.push_back(command);
            return true;
        });
    }
    QString Line(int index) const {
        return terminal->Transcript()->document()->findBlockByNumber(index).text();
    }
    QColor Colour(int index) const {
        const QTextBlock block = terminal->Transcript()->document()->findBlockByNumber(index);
        return block.begin().fragment().charFormat().foreground().color();
    }
    void Type(const QString& command) { terminal->CommandEntry()->setEditText(command); }

    TerminalGroup* terminal = nullptr;
    bool session = true;
    std::vector<TString> sent;
};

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

TEST_F(Terminal, EnterAndTheButtonSend) {
    Type(QStringLiteral("gsm?"));
    QTest::keyClick(terminal->CommandEntry(), Qt::Key_Return);
    Type(QStringLiteral("#S0?"));
    QTest::mouseClick(terminal->SendButton(), Qt::LeftButton);
    EXPECT_EQ(sent, (std::vector<TString>{TString(u" gsm?"), TString(u" #S0?")}));
}

TEST_F(Terminal, SentTextIsShownAsTheDeviceGetsIt) {
    Type(QStringLiteral("привет ✓"));
    terminal->Send();
    EXPECT_TRUE(Line(0).endsWith(QStringLiteral("<<< привет ?")));
    EXPECT_EQ(sent, std::vector<TString>{TString(u" привет ?")});
}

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
        EXPECT_EQ(terminal->CommandEntry()->currentText(), item.typed.last()) << item.name;
    }
}

} // namespace
