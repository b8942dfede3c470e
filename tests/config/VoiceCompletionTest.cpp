/*
 * Drives voice-message completion on a settings page generated from an inline description that
 * holds one edit marked "voice", one plain edit and version-keyed word sets. Each test loads the
 * description, shows the first generated page and focuses the voice edit. It then sends key events
 * or clicks and checks the edit's text and the popup list that Completion() exposes; that list is
 * null while closed. Between them, the tests cover how typing narrows or refuses, where the list
 * sits and how big it is, choosing a word, the timer that closes the list, Escape, and how the
 * harness's configVersion picks the word set.
 */
#include "config/GeneratedPages.h"
#include "config/PagesHarness.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Parameter 1 gets the completion; parameter 2 is a plain edit. The tests that leave configVersion
// alone see the three "1.60" words, while version "1.50" falls back to the "1.0" set, which has
// only "охрана".
const QString voicePage =
    QStringLiteral(R"({"Structure": [{"Type": "Tab", "Caption": "Голос", "Content": [
    {"Type": "EditList", "Values": [1], "Special": "voice", "Captions": ["Сообщение"]},
    {"Type": "EditList", "Values": [2], "Captions": ["Обычное"]}]}],
  "Templates": {},
  "Voices": [["1.0", ["охрана"]], ["1.60", ["тревога", "тревоги", "тест"]]]})");

// Returns the list's texts in row order, so the comparisons below also check that the offered
// words are sorted.
QStringList Items(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

// Counts the Escape presses that reach the watched object. It returns false, so the event is still
// delivered as usual.
class KeyEscapeSpy : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            ++seen;
        return false;
    }
    int seen = 0;
};

class VoiceCompletionTest : public testing::Test {
protected:
    // The interface is loaded before EditOf runs, because the parameters and their controls exist
    // only after the load. The window is made active and the voice edit is given focus before any
    // key is sent.
    void SetUp() override {
        harness.settings->LoadInterface(1, true);
        harness.pages->setCurrentIndex(firstGeneratedPage);
        QApplication::setActiveWindow(harness.window.get());
        voice = EditOf(1);
        voice->setFocus(Qt::MouseFocusReason);
    }
    // The number is the one in the description's "Values". The cast relies on an EditList
    // parameter being backed by a QLineEdit.
    QLineEdit* EditOf(int32_t number) {
        return static_cast<QLineEdit*>(
            harness.settings->Parameters().FindParameter(number)->control);
    }
    QListWidget* List() { return harness.settings->Completion().List(); }
    // Cyrillic has no key code of its own here: the keys carry their text, as a keyboard's do.
    static void TypeText(QLineEdit* edit, const QString& text) {
        // Each character goes out as its own key click carrying that character as text. Upper-case
        // characters get Shift, so "ТР" arrives the way a keyboard would send it.
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c),
                                c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
    }

    PagesHarness harness{voicePage};
    QLineEdit* voice = nullptr;
};

// "т" offers all three words in sorted order, and "тр" narrows them to two. Completing "тревога"
// exactly closes the list. The "ж" after it would make an unknown word, so it is refused and the
// text stays. A space starts a new word, and all three words are offered again.
TEST_F(VoiceCompletionTest, TypingNarrowsTheListAndRefusesNonWords) {
    TypeText(voice, QStringLiteral("т"));
    ASSERT_NE(List(), nullptr);
    EXPECT_EQ(Items(List()), (QStringList{QStringLiteral("тест"), QStringLiteral("тревога"),
                                          QStringLiteral("тревоги")}));
    TypeText(voice, QStringLiteral("р"));
    EXPECT_EQ(Items(List()), (QStringList{QStringLiteral("тревога"), QStringLiteral("тревоги")}));
    TypeText(voice, QStringLiteral("евога"));
    EXPECT_EQ(List(), nullptr);
    EXPECT_EQ(voice->text(), QStringLiteral("тревога"));
    TypeText(voice, QStringLiteral("ж"));
    EXPECT_EQ(voice->text(), QStringLiteral("тревога"));
    TypeText(voice, QStringLiteral(" "));
    ASSERT_NE(List(), nullptr);
    EXPECT_EQ(List()->count(), 3);
}

// The list is a child of the window. It is placed at the width of the text before the current word
// ("тест "), measured from the edit's left edge, and at the edit's bottom edge. Its width is the
// widest offered word plus 30. Its height is 14 per row plus 21, which is 63 for three rows.
TEST_F(VoiceCompletionTest, ListSitsUnderTheCurrentWordSizedToItsWords) {
    TypeText(voice, QStringLiteral("тест т"));
    ASSERT_NE(List(), nullptr);
    const QFontMetrics metrics(harness.window->font());
    const QPoint expected = harness.window->mapFromGlobal(voice->mapToGlobal(
        QPoint(metrics.horizontalAdvance(QStringLiteral("тест ")), voice->height())));
    EXPECT_EQ(List()->pos(), expected);
    EXPECT_EQ(List()->parentWidget(), harness.window.get());
    const int widest = std::max({metrics.horizontalAdvance(QStringLiteral("тест")),
                                 metrics.horizontalAdvance(QStringLiteral("тревога")),
                                 metrics.horizontalAdvance(QStringLiteral("тревоги"))});
    EXPECT_EQ(List()->size(), QSize(widest + 30, 14 * 3 + 21));
}

// Upper-case input matches the lower-cased words, but the edit keeps the letters as typed.
TEST_F(VoiceCompletionTest, UpperCaseMatchesAndStaysAsTyped) {
    TypeText(voice, QStringLiteral("ТР"));
    EXPECT_EQ(voice->text(), QStringLiteral("ТР"));
    ASSERT_NE(List(), nullptr);
    EXPECT_EQ(List()->count(), 2);
}

// Typing "р" after "тест т" offers тревога and тревоги. Clicking the second row replaces only the
// current word and keeps "тест ". The list then closes through Timer3, so the test processes
// events for up to 2 s, waiting for it to disappear.
TEST_F(VoiceCompletionTest, ChoosingAWordCompletesItAndTheTimerClosesTheList) {
    voice->setText(QStringLiteral("тест т"));
    TypeText(voice, QStringLiteral("р"));
    ASSERT_NE(List(), nullptr);
    QListWidget* list = List();
    const QRect second = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(voice->text(), QStringLiteral("тест тревоги"));
    EXPECT_TRUE(harness.settings->Completion().Timer3().isActive());
    QElapsedTimer waited;
    waited.start();
    while (List() && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(List(), nullptr);
}

// Deleting one letter from "абв" would leave "аб", which is still not a known word, so the key is
// refused. Deleting the only letter of "а" leaves an empty current word, and that is allowed.
TEST_F(VoiceCompletionTest, BackspaceIsRefusedWhileTheWordStaysUnknown) {
    voice->setText(QStringLiteral("тест абв"));
    QTest::keyClick(voice, Qt::Key_Backspace);
    EXPECT_EQ(voice->text(), QStringLiteral("тест абв"));
    voice->setText(QStringLiteral("тест а"));
    QTest::keyClick(voice, Qt::Key_Backspace);
    EXPECT_EQ(voice->text(), QStringLiteral("тест "));
}

// The list was opened from the voice edit, yet Escape in the plain edit closes it. The key press
// then reaches the voice edit's parent once.
TEST_F(VoiceCompletionTest, EscapeClosesTheListAndStillReachesTheEdit) {
    TypeText(voice, QStringLiteral("т"));
    ASSERT_NE(List(), nullptr);
    KeyEscapeSpy spy;
    voice->parentWidget()->installEventFilter(&spy);
    QLineEdit* plain = EditOf(2);
    QTest::keyClick(plain, Qt::Key_Escape);
    EXPECT_EQ(List(), nullptr);
    EXPECT_EQ(spy.seen, 1); // ignored by the edit, passed on to its parent
}

TEST_F(VoiceCompletionTest, PlainEditsAreNotFiltered) {
    QLineEdit* plain = EditOf(2);
    TypeText(plain, QStringLiteral("жук"));
    EXPECT_EQ(plain->text(), QStringLiteral("жук"));
    EXPECT_EQ(List(), nullptr);
}

// At "1.50" only "охрана" can be typed, so "т" is dropped and "о" is kept. "0.5" is older than
// every set, so no set is chosen and any text passes.
TEST_F(VoiceCompletionTest, DeviceVersionChoosesTheSetOrDisablesFiltering) {
    harness.configVersion = QStringLiteral("1.50");
    TypeText(voice, QStringLiteral("т"));
    EXPECT_EQ(voice->text(), QString()); // only "охрана" exists for 1.50
    TypeText(voice, QStringLiteral("о"));
    EXPECT_EQ(voice->text(), QStringLiteral("о"));

    harness.configVersion = QStringLiteral("0.5");
    voice->clear();
    TypeText(voice, QStringLiteral("жж"));
    EXPECT_EQ(voice->text(), QStringLiteral("жж"));
}

// After the edit is left and another interface is loaded, the list is gone. The selection and
// timer handlers are then called directly, and the test only requires that they return.
TEST_F(VoiceCompletionTest, TearDownClosesTheListAndForgetsTheTarget) {
    TypeText(voice, QStringLiteral("т"));
    harness.settings->Completion().EditLeft(voice);
    harness.settings->LoadInterface(2, true);
    EXPECT_EQ(List(), nullptr);
    harness.settings->Completion().ListView1SelectItem();
    harness.settings->Completion().Timer3Timer();
}

} // namespace
