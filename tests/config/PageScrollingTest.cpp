/*
 * Checks how a generated settings page scrolls content taller than itself. Each fixture writes a
 * description with one tab, loads it through the harness and shows that tab. It then takes the
 * content panel as the parent of parameter 1's control, and the page's scroll bar as the bar. The
 * bar's value and the panel's negative y are expected to move together, whether driven by
 * HandleWheel, a wheel event sent to a widget, a resize or moving focus with Tab. The PageWheel
 * fixture adds a list and a text box, to tell wheels that scroll the page from wheels a focused
 * control keeps.
 */
#include "config/GeneratedPages.h"
#include "config/PagesHarness.h"

#include "qtsupport/WheelWithFocus.h"

#include <QCheckBox>
#include <QComboBox>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

// Builds a CheckList whose values run from 1 to rows, so the boxes get parameter numbers 1 to
// rows, each with its own caption; with 30 rows the panel is taller than the page.
QString TallContent(int rows) {
    QStringList captions;
    QStringList numbers;
    for (int i = 0; i < rows; ++i) {
        captions << QStringLiteral("\"Флажок %1\"").arg(i);
        numbers << QString::number(i + 1);
    }
    return QStringLiteral(R"({"Type": "CheckList", "Values": [%1], "Captions": [%2]})")
        .arg(numbers.join(u','), captions.join(u','));
}

class PageScrollingTest : public testing::Test {
protected:
    void SetUp() override {
        harness.WriteDescription(OneTab(TallContent(30)));
        harness.settings->LoadInterface(1, true);
        harness.pages->setCurrentIndex(firstGeneratedPage);
        tab = harness.Page(firstGeneratedPage);
        // The panel is the parent of the first box's control, and it is the widget the page moves
        // up and down.
        panel = harness.settings->Parameters().FindParameter(1)->control->parentWidget();
        bar = tab->findChild<QScrollBar*>();
    }

    QPoint CentreOf(QWidget* widget) const { return widget->mapToGlobal(widget->rect().center()); }

    PagesHarness harness;
    QWidget* tab = nullptr;
    QWidget* panel = nullptr;
    QScrollBar* bar = nullptr;
};

TEST_F(PageScrollingTest, TallContentShowsTheBarWithTheHiddenHeightAsRange) {
    // 30 boxes give 12 + 30 × 29 = 882 pixels. The bar's range is the part of that which does not
    // fit in the tab, and a value of 100 moves the panel up by 100.
    EXPECT_EQ(panel->height(), 12 + 30 * 29);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->maximum(), panel->height() - tab->height());
    bar->setValue(100);
    EXPECT_EQ(panel->y(), -100);
}

TEST_F(PageScrollingTest, WheelNotchScrollsFortyPixels) {
    // A notch of -120, downward, scrolls 40 pixels: the panel goes to -40 and the bar to 40, and
    // +120 brings both back.
    EXPECT_TRUE(harness.settings->HandleWheel(CentreOf(tab), -120));
    EXPECT_EQ(panel->y(), -40);
    EXPECT_EQ(bar->value(), 40);
    EXPECT_TRUE(harness.settings->HandleWheel(CentreOf(tab), 120));
    EXPECT_EQ(panel->y(), 0);
    // Small deltas (high-resolution wheels) truncate toward zero.
    EXPECT_TRUE(harness.settings->HandleWheel(CentreOf(tab), -5));
    // -5 is 5/120 of a 40-pixel notch, or 1.67 pixels, which is kept as 1.
    EXPECT_EQ(panel->y(), -1);
}

TEST_F(PageScrollingTest, WheelOutsideAGeneratedPageIsNotConsumed) {
    // A point 5 pixels past the tab's right edge is not over the page, so HandleWheel returns
    // false. The main page at index 0 is not generated, so it is not scrolled either, and the
    // panel stays at 0.
    const QPoint outside = tab->mapToGlobal(QPoint(tab->width() + 5, tab->height() / 2));
    EXPECT_FALSE(harness.settings->HandleWheel(outside, -120));
    harness.pages->setCurrentIndex(0);
    EXPECT_FALSE(harness.settings->HandleWheel(CentreOf(harness.Page(0)), -120));
    EXPECT_EQ(panel->y(), 0);
}

TEST_F(PageScrollingTest, ResizeKeepsTheBottomInViewAndHidesTheBarWhenAllFits) {
    // Scrolled to the end, the panel's bottom sits exactly on the tab's bottom.
    bar->setValue(bar->maximum());
    const int bottomBefore = panel->y() + panel->height();
    EXPECT_EQ(bottomBefore, tab->height());

    // The window and the page control are resized together, keeping the 148-pixel offset at which
    // the harness placed the pages. The bottom must stay anchored, and the bar must take the new
    // tab height.
    harness.window->resize(1017, 800);
    harness.pages->resize(1017, 800 - 148);
    EXPECT_EQ(panel->y() + panel->height(), tab->height());
    EXPECT_EQ(bar->value(), -panel->y());
    EXPECT_EQ(bar->height(), tab->height());

    // At 1400 pixels high the 882-pixel panel fits, so the bar hides, its range drops to 0 and the
    // panel returns to the top.
    harness.window->resize(1200, 1400);
    harness.pages->resize(1200, 1400 - 148);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(panel->y(), 0);
    EXPECT_EQ(bar->maximum(), 0);
    // Anchored on the right: the panel, the bar and the fields follow the new width.
    EXPECT_EQ(bar->x(), tab->width() - 20);
    EXPECT_EQ(panel->width(), tab->width() - 20);
    QWidget* box = harness.settings->Parameters().FindParameter(1)->control;
    // The box's right edge keeps an 18-pixel gap to the panel's right edge.
    EXPECT_EQ(box->x() + box->width(), panel->width() - 18);
}

// A wheel notch as the platform delivers it: to the widget under the mouse.
bool WheelNotchOver(QWidget* widget, int delta) {
    // The event is sent synchronously, so once delivery ends its accepted flag tells whether
    // something took it.
    const QPointF local = widget->rect().center();
    QWheelEvent notch(local, widget->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &notch);
    return notch.isAccepted();
}

class PageWheel : public testing::Test {
protected:
    void SetUp() override {
        // A three-item list with number 100 and a 60-pixel rich edit go above the 30 boxes. The
        // rich edit loads help.txt, whose 40 lines would let the text scroll on its own.
        harness.WriteDescription(OneTab(
            QStringLiteral(R"({"Type": "ComboSameList", "Values": [100], "Captions": ["Режим"],
                               "Contents": ["a", "b", "c"]},
                              {"Type": "RichEdit", "File": "help.txt", "Height": 60},)") +
            TallContent(30)));
        QStringList lines;
        for (int i = 0; i < 40; ++i)
            lines << QStringLiteral("строка %1").arg(i);
        harness.WriteInterfaceFile("help.txt", lines.join(u'\n'));
        harness.settings->LoadInterface(1, true);
        harness.pages->setCurrentIndex(firstGeneratedPage);
        // The window is made active so that setFocus in the tests really moves focus.
        QApplication::setActiveWindow(harness.window.get());
        list = static_cast<QComboBox*>(Parameters().FindParameter(100)->control);
        bar = harness.Page(firstGeneratedPage)->findChild<QScrollBar*>();
        // Registration marks a parameter modified, so the flag is cleared here; the tests can then
        // see whether a wheel changed the list.
        Parameters().FindParameter(100)->modified = false;
    }
    ParameterModel& Parameters() { return harness.settings->Parameters(); }

    PagesHarness harness;
    QComboBox* list = nullptr;
    QScrollBar* bar = nullptr;
};

TEST_F(PageWheel, WheelOverAnUnfocusedControlScrollsThePageAndLeavesTheControl) {
    auto* text = harness.Page(firstGeneratedPage)->findChild<QTextEdit*>();
    // Each of the list, the text's viewport and the bar gets a downward notch from the top. Each
    // notch must be accepted and move the page 40 pixels, while the list keeps item 0 and stays
    // unmodified.
    for (QWidget* under :
         {static_cast<QWidget*>(list), text->viewport(), static_cast<QWidget*>(bar)}) {
        bar->setValue(0);
        EXPECT_TRUE(WheelNotchOver(under, -120)) << under->metaObject()->className();
        EXPECT_EQ(bar->value(), 40) << under->metaObject()->className();
    }
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_FALSE(Parameters().FindParameter(100)->modified);
}

TEST_F(PageWheel, FocusedListTakesTheWheelAsAUserChoice) {
    // With focus the notch goes to the list: it moves to the next item, counts as an edit, and the
    // page does not move.
    list->setFocus(Qt::MouseFocusReason);
    WheelNotchOver(list, -120);
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_TRUE(Parameters().FindParameter(100)->modified);
    EXPECT_EQ(bar->value(), 0);
}

// The device-type list of the main page: no page to scroll there, the notch just does nothing.
TEST(WheelOnlyWithFocus, ListOutsideThePagesKeepsItsItemUntilFocused) {
    QWidget window;
    auto* list = new QComboBox(&window);
    list->addItems({QStringLiteral("Не известно"), QStringLiteral("Korvan K1")});
    auto* other = new QComboBox(&window);
    other->move(0, 40);
    TakeWheelOnlyWithFocus(list);
    int chosen = 0;
    QObject::connect(list, &QComboBox::activated, [&chosen] { ++chosen; });
    window.show();
    QApplication::setActiveWindow(&window);
    // The other list takes focus so that the wrapped list starts without it; the notch then leaves
    // its item alone and fires no activated signal.
    other->setFocus();

    WheelNotchOver(list, -120);
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_EQ(chosen, 0);
    // Qt would hand a wheel-focus control the focus before any filter sees the wheel.
    EXPECT_NE(list->focusPolicy(), Qt::WheelFocus);

    // Once focused, the same notch moves the list to its second item and emits activated once, as
    // a user choice would.
    list->setFocus();
    WheelNotchOver(list, -120);
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_EQ(chosen, 1);
}

TEST_F(PageScrollingTest, TabbingScrollsJustEnoughToShowTheFocusedControl) {
    QApplication::setActiveWindow(harness.window.get());
    const auto box = [this](int32_t number) {
        return harness.settings->Parameters().FindParameter(number)->control;
    };
    const auto topInTab = [this](const QWidget* control) {
        return control->mapTo(tab, QPoint(0, 0)).y();
    };
    box(1)->setFocus(Qt::MouseFocusReason);
    // Each box reached by Tab must lie wholly inside the tab, with the bar still matching the
    // panel. The last box ends flush with the tab's bottom, which shows the page scrolled just
    // enough.
    for (int32_t number = 2; number <= 30; ++number) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), box(number));
        EXPECT_GE(topInTab(box(number)), 0) << number;
        EXPECT_LE(topInTab(box(number)) + box(number)->height(), tab->height()) << number;
        EXPECT_EQ(bar->value(), -panel->y());
    }
    EXPECT_EQ(topInTab(box(30)) + box(30)->height(), tab->height());

    // Jumping back to box 2 scrolls up only until its top meets the tab's top.
    box(2)->setFocus(Qt::BacktabFocusReason);
    EXPECT_EQ(topInTab(box(2)), 0);
    EXPECT_EQ(bar->value(), -panel->y());
}

TEST(PageScrollingPages, PagesBuiltWhileAnotherPageIsShownGetTheirSizeWhenShown) {
    // Here the description goes through the constructor, and the page control is resized while the
    // main page is shown. Showing the generated page afterwards must give it page 0's width and
    // lay the box out inside the 20 pixels kept for the bar plus the 18-pixel gap.
    PagesHarness harness(OneTab(R"({"Type": "CheckList", "Values": [1], "Captions": ["a"]})"));
    harness.settings->LoadInterface(1, true);
    harness.pages->resize(900, 400);
    harness.pages->setCurrentIndex(firstGeneratedPage);
    QWidget* tab = harness.Page(firstGeneratedPage);
    QWidget* box = harness.settings->Parameters().FindParameter(1)->control;
    EXPECT_EQ(tab->width(), harness.Page(0)->width());
    EXPECT_EQ(box->x() + box->width(), tab->width() - 20 - 18);
}

} // namespace
