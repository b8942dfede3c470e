/*
 * Checks how fields built from a one-tab JSON page validate their text and set each parameter's
 * modified flag. A parameterized table drives the enter, set and leave handlers directly.
 * CheckIntegerField is also tested on its own. Fixtures with the window active type through QTest,
 * then move the focus, switch pages or activate another window. Each test then inspects the
 * recorded messages, the focus widget, the current page and the modified flags.
 */
#include "config/FieldChecks.h"
#include "config/GeneratedPages.h"
#include "config/PagesHarness.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString integerMessage = QStringLiteral("Некорректное значение в поле редактирования");
const QString phoneMessage =
    QStringLiteral("Номера телефонов должны быть написанны корректно, через запятую, без пробелов");
const QString caption = QStringLiteral("Ошибка ввода");

// Parameter 1 is an integer limited to 0..255, 2 a phone list, 3 free text, 5 a check box and 6 a
// combo with three entries.
const QString fieldPage = OneTab(QStringLiteral(R"(
    {"Type": "EditList", "Values": [1], "Special": "integer", "Limits": [0, 255], "Captions": ["Целое"]},
    {"Type": "EditList", "Values": [2], "Special": "phone", "Captions": ["Телефоны"]},
    {"Type": "EditList", "Values": [3], "Captions": ["Текст"]},
    {"Type": "CheckList", "Values": [5], "Captions": ["Флажок"]},
    {"Type": "ComboSameList", "Values": [6], "Captions": ["Список"], "Contents": ["a", "b", "c"]})"));

// A parameter number, the text put into its field, and whether leaving the field should accept
// that text.
struct FieldCase {
    int32_t number;
    const char* text;
    bool valid;
};

class FieldCheckTable : public testing::TestWithParam<FieldCase> {};

// The leave handling as the device reply and settings file code run it: enter, set, leave.
TEST_P(FieldCheckTable, LeavingTheFieldChecksAndMarksOnlyValidChanges) {
    const FieldCase& c = GetParam();
    PagesHarness harness(fieldPage);
    harness.settings->LoadInterface(1, true);
    harness.pages->setCurrentIndex(firstGeneratedPage);
    Parameter& parameter = *harness.settings->Parameters().FindParameter(c.number);
    auto* edit = static_cast<QLineEdit*>(parameter.control);
    // Cleared so that the test sees only what leaving the field sets.
    parameter.modified = false;

    harness.settings->Fields().EditEnter(edit);
    edit->setText(QString::fromUtf8(c.text));
    harness.settings->Fields().Edit11Exit(edit);

    // Marking needs both valid and non-empty text: for parameter 1, "" is valid but leaves the
    // flag false.
    const bool changed = !edit->text().isEmpty();
    EXPECT_EQ(parameter.modified, c.valid && changed) << c.text;
    if (c.valid) {
        EXPECT_TRUE(harness.sink.messages.empty()) << c.text;
    } else {
        ASSERT_EQ(harness.sink.messages.size(), 1u) << c.text;
        // Refused cases use the integer message for parameter 1 and the phone message otherwise;
        // the table has no refused case for parameter 3.
        EXPECT_EQ(harness.sink.messages[0].text, c.number == 1 ? integerMessage : phoneMessage);
        EXPECT_EQ(harness.sink.messages[0].caption, caption);
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.text)); // left for the user to correct
    }
    // The unit edit hook reports this one parameter, whether the text was accepted or refused.
    EXPECT_EQ(harness.unitEdits, std::vector<int32_t>{c.number});
}

// With limits 0..255, "255" passes while "256" and "-1" fail; leading zeros pass, but a leading
// space, a lone minus, letters and seven digits fail.
INSTANTIATE_TEST_SUITE_P(Integer, FieldCheckTable,
                         testing::Values(FieldCase{1, "255", true}, FieldCase{1, "256", false},
                                         FieldCase{1, "-1", false}, FieldCase{1, "0012", true},
                                         FieldCase{1, "12a", false}, FieldCase{1, "", true},
                                         FieldCase{1, "1234567", false}, FieldCase{1, "-", false},
                                         FieldCase{1, "0", true}, FieldCase{1, " 12", false}));

// Numbers must be comma-separated without spaces; "NO" in capitals passes but "no" does not;
// parameter 3 accepts any text.
INSTANTIATE_TEST_SUITE_P(Phone, FieldCheckTable,
                         testing::Values(FieldCase{2, "+79001234567,+79007654321", true},
                                         FieldCase{2, "+79001234567, +79007654321", false},
                                         FieldCase{2, "NO", true}, FieldCase{2, "no", false},
                                         FieldCase{2, "", true},
                                         FieldCase{2, "8(900)1234567", false},
                                         FieldCase{3, "любой текст", true}));

TEST(CheckIntegerField, BoundsSignsAndLength) {
    QLineEdit edit;
    RecordingSink sink;
    // Each call replaces the text and checks it against the given bounds; the name fragment is
    // substituted into the message text.
    const auto check = [&](const char* text, int32_t minimum, int32_t maximum) {
        edit.setText(QString::fromUtf8(text));
        return CheckIntegerField(edit, QStringLiteral("задержки"), sink, minimum, maximum);
    };
    // "-99999" and "999999" have six characters and pass, while "-100000" lies inside its bounds
    // and still fails, so length is checked apart from the bounds.
    EXPECT_TRUE(check("-99999", -100000, 1000000));
    EXPECT_FALSE(check("-100000", -1000000, 1000000)); // seven characters
    EXPECT_TRUE(check("999999", 0, 1000000));
    EXPECT_FALSE(check("", 0, 10));
    // Two refusals so far: "-100000" and the empty text; their details quote the bounds that were
    // passed in.
    ASSERT_EQ(sink.messages.size(), 2u);
    EXPECT_EQ(sink.messages[0].text, QStringLiteral("Некорректное значение в поле задержки"));
    EXPECT_EQ(sink.messages[0].details,
              QStringLiteral("Допустимы целые числа от -1000000 до 1000000."));
    // Once the edit has an accessible name, the details name the field; this is the third message.
    edit.setAccessibleName(QStringLiteral("Задержка входа"));
    EXPECT_FALSE(check("11", 0, 10));
    EXPECT_EQ(sink.messages[2].details,
              QStringLiteral("Поле «Задержка входа»: допустимы целые числа от 0 до 10."));

    // A hidden edit is not checked: even "x" passes and adds no message.
    edit.hide();
    EXPECT_TRUE(check("x", 0, 10));
}

class FocusedFields : public testing::Test {
protected:
    void SetUp() override {
        harness.settings->LoadInterface(1, true);
        harness.pages->setCurrentIndex(firstGeneratedPage);
        // Focus events need an active window.
        QApplication::setActiveWindow(harness.window.get());
        // Every flag is cleared so that loading the page does not count as a change; the map gives
        // const values, hence the cast.
        for (const auto& [number, parameter] : harness.settings->Parameters().Parameters())
            const_cast<Parameter&>(parameter).modified = false;
    }
    Parameter& ParameterOf(int32_t number) {
        return *harness.settings->Parameters().FindParameter(number);
    }
    QLineEdit* EditOf(int32_t number) {
        return static_cast<QLineEdit*>(ParameterOf(number).control);
    }

    PagesHarness harness{fieldPage};
};

// 300 exceeds 255, so moving the focus to field 3 refuses it and brings the focus back; then "30"
// passes, adds no message and marks the field.
TEST_F(FocusedFields, InvalidTypedValueReturnsFocusAndStaysUnmarked) {
    QLineEdit* integer = EditOf(1);
    integer->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(integer, QStringLiteral("300"));
    EditOf(3)->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(harness.sink.messages.size(), 1u);
    EXPECT_EQ(QApplication::focusWidget(), integer);
    EXPECT_FALSE(ParameterOf(1).modified);

    integer->clear();
    QTest::keyClicks(integer, QStringLiteral("30"));
    EditOf(3)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(harness.sink.messages.size(), 1u);
    EXPECT_TRUE(ParameterOf(1).modified);
}

// A field left untouched, or typed in and changed back to its starting text, stays unmarked.
TEST_F(FocusedFields, LeavingUnchangedOrChangedBackDoesNotMark) {
    QLineEdit* text = EditOf(3);
    text->setFocus(Qt::MouseFocusReason);
    EditOf(1)->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(ParameterOf(3).modified);

    text->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(text, Qt::Key_A);
    QTest::keyClick(text, Qt::Key_Backspace);
    EditOf(1)->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(ParameterOf(3).modified);
}

// The keyboard toggles the box and code resets it, yet neither marks it; a mouse press marks it
// even when the release outside leaves it unchanged.
TEST_F(FocusedFields, CheckBoxMarksOnMouseButNotOnKeyboardOrCode) {
    auto* box = static_cast<QCheckBox*>(ParameterOf(5).control);
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_TRUE(box->isChecked());
    box->setChecked(false);
    EXPECT_FALSE(ParameterOf(5).modified);

    // Pressed, then released outside: unchanged, but the press marks it.
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(-50, -50));
    EXPECT_FALSE(box->isChecked());
    EXPECT_TRUE(ParameterOf(5).modified);

    ParameterOf(5).modified = false;
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(ParameterOf(5).modified);
}

// Selecting from code does not mark the combo; Key_Up moves from index 2 to 1 and marks it.
TEST_F(FocusedFields, ComboMarksWhenTheUserChoosesNotWhenCodeSelects) {
    auto* combo = static_cast<QComboBox*>(ParameterOf(6).control);
    combo->setCurrentIndex(2);
    EXPECT_FALSE(ParameterOf(6).modified);
    combo->setFocus(Qt::TabFocusReason);
    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_TRUE(ParameterOf(6).modified);
}

// The ways a user switches pages while a field has the focus.
enum class PageSwitch { TabClick, TabBarWheel, ControlTab };

// The same two outcomes are checked for each way of switching pages.
class LeavingForAnotherPage : public testing::TestWithParam<PageSwitch> {
protected:
    void SetUp() override {
        harness.settings->LoadInterface(1, true);
        harness.pages->setCurrentIndex(firstGeneratedPage);
        QApplication::setActiveWindow(harness.window.get());
        integer = static_cast<QLineEdit*>(Integer().control);
        Integer().modified = false;
    }
    Parameter& Integer() { return *harness.settings->Parameters().FindParameter(1); }

    void TypeAndSwitchPage(const QString& text) {
        integer->setFocus(Qt::MouseFocusReason);
        integer->clear();
        QTest::keyClicks(integer, text);
        QTabBar* bar = harness.pages->tabBar();
        switch (GetParam()) {
        case PageSwitch::TabClick:
            // Clicks the first tab, which is not the generated page.
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
            break;
        case PageSwitch::TabBarWheel: {
            const QPointF local = bar->tabRect(0).center();
            // One wheel notch of 120 sent to the tab bar over tab 0 moves to a neighbouring page.
            QWheelEvent notch(local, bar->mapToGlobal(local), QPoint(), QPoint(0, 120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(bar, &notch);
            break;
        }
        case PageSwitch::ControlTab:
            // Control with Shift and Backtab moves to the previous tab.
            QTest::keyClick(integer, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
            break;
        }
        // The switch has happened before pending events run, so any return to the page in the
        // tests below comes from events processed next.
        ASSERT_NE(harness.pages->currentIndex(), firstGeneratedPage);
        QCoreApplication::processEvents();
    }

    PagesHarness harness{fieldPage};
    QLineEdit* integer = nullptr;
};

TEST_P(LeavingForAnotherPage, RefusedTextBringsItsPageAndFocusBack) {
    // -5 is below 0: the page and the focus come back, the text stays and the flag stays false.
    TypeAndSwitchPage(QStringLiteral("-5"));
    ASSERT_EQ(harness.sink.messages.size(), 1u);
    EXPECT_EQ(harness.sink.messages[0].text, integerMessage);
    EXPECT_EQ(harness.pages->currentIndex(), firstGeneratedPage);
    EXPECT_EQ(QApplication::focusWidget(), integer);
    EXPECT_EQ(integer->text(), QStringLiteral("-5"));
    EXPECT_FALSE(Integer().modified);
}

TEST_P(LeavingForAnotherPage, AcceptedTextIsMarkedAndThePageStaysSwitched) {
    // 30 is accepted, so the page stays switched and the parameter is marked.
    TypeAndSwitchPage(QStringLiteral("30"));
    EXPECT_TRUE(harness.sink.messages.empty());
    EXPECT_TRUE(Integer().modified);
    EXPECT_NE(harness.pages->currentIndex(), firstGeneratedPage);
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingForAnotherPage,
                         testing::Values(PageSwitch::TabClick, PageSwitch::TabBarWheel,
                                         PageSwitch::ControlTab));

// Another window taking the focus is not the user leaving the field.
TEST_F(FocusedFields, AnotherWindowTakingTheFocusRunsNoCheck) {
    QLineEdit* integer = EditOf(1);
    integer->setFocus(Qt::MouseFocusReason);
    // -5 would be refused on leaving, yet activating another window and then this one again shows
    // no message and keeps the focus on the field.
    QTest::keyClicks(integer, QStringLiteral("-5"));
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    EXPECT_TRUE(harness.sink.messages.empty());
    QApplication::setActiveWindow(harness.window.get());
    EXPECT_EQ(QApplication::focusWidget(), integer);
    EXPECT_TRUE(harness.sink.messages.empty());
}

} // namespace
