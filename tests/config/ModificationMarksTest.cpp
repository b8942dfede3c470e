// The marks of modified parameters on the pages, the leave handling run before an action, and
// the verification of what a write sent.
#include "config/GeneratedPages.h"
#include "config/PagesHarness.h"
#include "config/WriteVerification.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTabBar>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Tab A holds integer edit 1, limited to 0–255 with offset -1, and text edit 2; tab B holds check
// box 3 and combo 4, whose items carry the values 10 and 20.
const QString twoPages = QStringLiteral(R"({"Structure": [
    {"Type": "Tab", "Caption": "A", "Content": [
        {"Type": "EditList", "Values": [1], "Special": "integer", "Limits": [0, 255],
         "Offset": -1, "Captions": ["Время"]},
        {"Type": "EditList", "Values": [2], "Captions": ["Текст"]}]},
    {"Type": "Tab", "Caption": "B", "Content": [
        {"Type": "CheckList", "Values": [3], "Captions": ["Флажок"]},
        {"Type": "ComboList", "Values": [4], "Contents": [["Список", ["a", "b"], [10, 20]]]}]}],
    "Templates": {}, "Voices": []})");

class Marks : public testing::Test {
protected:
    // Builds for type 1 and shows the window, so the controls have real geometry to grab and can
    // take focus.
    Marks() : harness(twoPages) {
        harness.settings->LoadInterface(1, true);
        harness.window->show();
    }
    ParameterModel& Model() { return harness.settings->Parameters(); }
    Parameter& At(int32_t number) { return *Model().FindParameter(number); }
    QLineEdit* Edit(int32_t number) { return static_cast<QLineEdit*>(At(number).control); }
    // Asks the mark set whether the parameter's control is drawn as modified.
    bool Marked(int32_t number) { return harness.settings->Marks().IsMarked(At(number).control); }
    bool TabMarked(int index) {
        return harness.settings->Marks().TabMarked(harness.pages->widget(index));
    }
    // Clears the flag through the model, so the marks on the control and on its tab follow.
    void Unmark(int32_t number) { Model().SetModified(At(number), false); }

    PagesHarness harness;
};

// Relative luminance contrast of two colours (1 to 21).
double Contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto linear = [](double v) {
            // Turns one sRGB channel in 0–1 into linear light: dark values scale linearly, the
            // rest follow the 2.4 power curve.
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        // Weights green most, then red, then blue.
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double high = std::max(luminance(a), luminance(b));
    const double low = std::min(luminance(a), luminance(b));
    // The 0.05 offset keeps the ratio finite: white against black gives 1.05 / 0.05 = 21, equal
    // colours give 1.
    return (high + 0.05) / (low + 0.05);
}

TEST_F(Marks, FollowTheModifiedFlagOnControlsAndTabs) {
    const int pageA = firstGeneratedPage;
    const int pageB = firstGeneratedPage + 1;
    for (int32_t number : {1, 2, 3, 4})
        EXPECT_TRUE(Marked(number)) << "every parameter counts as modified after a build";
    EXPECT_TRUE(TabMarked(pageA));
    EXPECT_TRUE(TabMarked(pageB));

    // Leaving only combo 4 on B modified shows that a tab stays marked while any of its parameters
    // is.
    for (int32_t number : {1, 2, 3})
        Unmark(number);
    EXPECT_FALSE(Marked(1));
    EXPECT_FALSE(TabMarked(pageA));
    EXPECT_TRUE(TabMarked(pageB)) << "the list on B is still marked";
    // The tab mark is a text colour: the default QColor for A, some set colour for B.
    EXPECT_EQ(harness.pages->tabBar()->tabTextColor(pageA), QColor());
    EXPECT_NE(harness.pages->tabBar()->tabTextColor(pageB), QColor());
    EXPECT_EQ(harness.pages->tabText(pageB), QStringLiteral("B")) << "the caption stays as it is";
    EXPECT_EQ(Model().ModifiedCount(), 1);

    // The user's edit, list choice and click mark again, and count as the user's changes.
    harness.settings->EditEnter(Edit(2));
    Edit(2)->setText(QStringLiteral("новый"));
    harness.settings->Edit11Exit(Edit(2));
    harness.settings->CheckBoxMouseDown(static_cast<QCheckBox*>(At(3).control));
    EXPECT_TRUE(Marked(2));
    EXPECT_TRUE(Marked(3));
    EXPECT_TRUE(TabMarked(pageA));
    // Edit 2 and check box 3 each add one user change.
    EXPECT_EQ(Model().UserChangeCount(), 2);

    // A value from the device is what it holds: nothing left to write, no user change.
    Model().SetConfirmed(At(2), TString(u"новый"));
    // The confirmed value equals the text shown, so the mark goes and the user change count drops
    // to 1.
    EXPECT_FALSE(Marked(2));
    EXPECT_EQ(Model().UserChangeCount(), 1);
    EXPECT_EQ(At(2).confirmed, TString(u"новый"));

    // Building type 0 without the sender leaves no parameters, so none is modified, and the values
    // count as never read.
    harness.settings->LoadInterface(0, false);
    EXPECT_EQ(Model().ModifiedCount(), 0);
    EXPECT_EQ(Model().Origin().source, ValuesOrigin::Source::NotRead);
}

// The tint lies over the control in a light and in a dark palette alike, and its text still
// stands out from it.
TEST_F(Marks, TintReadsWellInLightAndDarkPalettes) {
    struct Scheme {
        QColor base;
        QColor text;
    };
    // A light scheme and a dark one, each set as the edit's base and text colour.
    for (const Scheme& scheme : {Scheme{Qt::white, Qt::black},
                                 Scheme{QColor(0x20, 0x20, 0x20), QColor(0xe0, 0xe0, 0xe0)}}) {
        QLineEdit* edit = Edit(2);
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, scheme.base);
        palette.setColor(QPalette::Text, scheme.text);
        edit->setPalette(palette);
        // A point near the right edge, past the short text, samples the background rather than the
        // glyphs.
        const QPoint inside(edit->width() - 8, edit->height() / 2);
        // Parameter 2 is still modified from the build, so this first grab shows the tint.
        const QColor tinted = edit->grab().toImage().pixelColor(inside);
        Unmark(2);
        const QColor plain = edit->grab().toImage().pixelColor(inside);
        // Marked again so that the next scheme also starts tinted.
        Model().SetModified(At(2), true);

        EXPECT_EQ(plain, scheme.base);
        EXPECT_NE(tinted, scheme.base);
        // Red well above blue means a warm tint; a ratio of at least 4.5 against the text colour
        // keeps the text legible in both schemes.
        EXPECT_GT(tinted.red(), tinted.blue() + 20) << "amber";
        EXPECT_GE(Contrast(tinted, scheme.text), 4.5) << tinted.name().toStdString();
    }
}

// A field being typed in is left before a header button acts: a valid text is taken (and the
// field counts as entered with it), a refused one stops the action.
TEST_F(Marks, FocusedFieldIsLeftBeforeAnAction) {
    // Unmarked first, so that taking the text can be seen to mark it.
    Unmark(1);
    harness.pages->setCurrentIndex(firstGeneratedPage);
    // The window must be active for the edit to hold the focus that LeaveFocusedField acts on.
    QApplication::setActiveWindow(harness.window.get());
    QLineEdit* edit = Edit(1);
    edit->setFocus();
    harness.settings->EditEnter(edit);
    edit->setText(QStringLiteral("5"));
    // 5 lies in 0–255, so the text is taken, the field counts as left, and the parameter is
    // marked.
    EXPECT_TRUE(harness.settings->LeaveFocusedField());
    EXPECT_TRUE(At(1).modified);
    Unmark(1);
    // The later exit still succeeds but, the field having been left already, marks nothing.
    EXPECT_TRUE(harness.settings->Edit11Exit(edit));
    EXPECT_FALSE(At(1).modified) << "leaving it later does not mark it again";

    // 300 exceeds the limit 255: the action is refused, one input error message is shown, and the
    // parameter stays unmarked.
    edit->setText(QStringLiteral("300"));
    EXPECT_FALSE(harness.settings->LeaveFocusedField());
    ASSERT_EQ(harness.sink.messages.size(), 1u);
    EXPECT_EQ(harness.sink.messages[0].caption, QStringLiteral("Ошибка ввода"));
    EXPECT_FALSE(At(1).modified);
}

TEST(WriteVerification, ComparesAsTheControlShowsTheValue) {
    // Plain text compares exactly, so a trailing space differs. For a phone field, ü against ?
    // differs. Integers compare as numbers, so a leading space is ignored. Combo values compare
    // exactly. For a check box, 1 and 7 count as the same, while 0 and 1 do not.
    struct Case {
        ParameterKind kind;
        SpecialKind special;
        const char16_t* sent;
        const char16_t* reported;
        bool same;
    };
    const Case cases[] = {
        {ParameterKind::Edit, SpecialKind::None, u"a b", u"a b", true},
        {ParameterKind::Edit, SpecialKind::None, u"a b", u"a b ", false},
        {ParameterKind::Edit, SpecialKind::Phone, u"Z\u00fcrich", u"Z?rich", false},
        {ParameterKind::Edit, SpecialKind::Integer, u"5", u" 5", true},
        {ParameterKind::Edit, SpecialKind::Integer, u"5", u"6", false},
        {ParameterKind::Combo, SpecialKind::None, u"20", u"20", true},
        {ParameterKind::Combo, SpecialKind::None, u"20", u"x", false},
        {ParameterKind::Check, SpecialKind::None, u"1", u"7", true},
        {ParameterKind::Check, SpecialKind::None, u"0", u"1", false},
    };
    for (const Case& c : cases) {
        Parameter parameter;
        parameter.kind = c.kind;
        parameter.special = c.special;
        EXPECT_EQ(SameDeviceValue(parameter, TString(c.sent), TString(c.reported)), c.same)
            << TString(c.sent).ToNarrow() << " / " << TString(c.reported).ToNarrow();
    }
}

// Only the read-back's reply judges a parameter; a differing value stays off the page, and what
// is not confirmed by the end is marked for the next write.
TEST_F(Marks, VerificationJudgesOnlyTheReadBack) {
    // Cleared first, so the marks left after Finish come only from the verification.
    for (int32_t number : {1, 2, 3, 4})
        Unmark(number);
    // Each written parameter keeps the value sent, the line that wrote it and the line that reads
    // it back; replies are matched against these lines.
    const auto written = [](int32_t number, const char16_t* sent) {
        WrittenParameter parameter;
        parameter.number = number;
        parameter.sent = TString(sent);
        parameter.line = " #P" + std::to_string(number) + "=x";
        parameter.readBack = " #P" + std::to_string(number) + "?";
        return parameter;
    };
    // Numbers 2, 3 and 4 were written; number 1 was not.
    WriteVerification verification({written(2, u"abc"), written(3, u"1"), written(4, u"20")}, 1);

    EXPECT_FALSE(verification.Replied(At(2), TString(u"old"), " #P2=x"))
        << "the reply to the write line itself is no confirmation";
    EXPECT_TRUE(verification.Replied(At(2), TString(u"abc"), " #P2?"));
    // A read-back reporting 0 where 1 was sent is a mismatch; that 0 is still recorded as the
    // confirmed value.
    EXPECT_FALSE(verification.Replied(At(3), TString(u"0"), " #P3?"));
    EXPECT_TRUE(verification.Replied(At(1), TString(u"9"), " #P1?")) << "not written: applied";
    // Number 4's read-back got no reply, so it ends unconfirmed.
    verification.Unanswered(" #P4?");

    const WriteReport report = verification.Finish(Model());
    // Three were written, 3 and 4 are unconfirmed in number order, and one was left out. Only 2
    // loses its mark; 3 keeps it with the device's 0 confirmed, and 4 keeps it with no confirmed
    // value.
    EXPECT_EQ(report.written, 3);
    EXPECT_EQ(report.unconfirmed, (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(report.leftOut, 1);
    EXPECT_FALSE(At(2).modified);
    EXPECT_TRUE(At(3).modified);
    EXPECT_EQ(At(3).confirmed, TString(u"0"));
    EXPECT_TRUE(At(4).modified);
    EXPECT_FALSE(At(4).confirmed.has_value());
}

} // namespace
