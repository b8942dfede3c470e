#include "config/PagesHarness.h"

#include <QCheckBox>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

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
        harness.pages->setCurrentIndex(2);
        tab = harness.Page(2);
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
    EXPECT_EQ(panel->height(), 12 + 30 * 29);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->maximum(), panel->height() - tab->height());
    bar->setValue(100);
    EXPECT_EQ(panel->y(), -100);
}

TEST_F(PageScrollingTest, WheelNotchScrollsFortyPixels) {
    EXPECT_TRUE(harness.settings->HandleWheel(CentreOf(tab), -120));
    EXPECT_EQ(panel->y(), -40);
    EXPECT_EQ(bar->value(), 40);
    EXPECT_TRUE(harness.settings->HandleWheel(CentreOf(tab), 120));
    EXPECT_EQ(panel->y(), 0);
    // Small deltas (high-resolution wheels) truncate toward zero.
    EXPECT_TRUE(harness.settings->HandleWheel(CentreOf(tab), -5));
    EXPECT_EQ(panel->y(), -1);
}

TEST_F(PageScrollingTest, WheelOutsideAGeneratedPageIsNotConsumed) {
    const QPoint outside = tab->mapToGlobal(QPoint(tab->width() + 5, tab->height() / 2));
    EXPECT_FALSE(harness.settings->HandleWheel(outside, -120));
    harness.pages->setCurrentIndex(0);
    EXPECT_FALSE(harness.settings->HandleWheel(CentreOf(harness.Page(0)), -120));
    EXPECT_EQ(panel->y(), 0);
}

TEST_F(PageScrollingTest, ResizeKeepsTheBottomInViewAndHidesTheBarWhenAllFits) {
    bar->setValue(bar->maximum());
    const int bottomBefore = panel->y() + panel->height();
    EXPECT_EQ(bottomBefore, tab->height());

    harness.window->resize(1017, 800);
    harness.pages->resize(1017, 800 - 148);
    EXPECT_EQ(panel->y() + panel->height(), tab->height());
    EXPECT_EQ(bar->value(), -panel->y());
    EXPECT_EQ(bar->height(), tab->height());

    harness.window->resize(1200, 1400);
    harness.pages->resize(1200, 1400 - 148);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(panel->y(), 0);
    EXPECT_EQ(bar->maximum(), 0);
    // Anchored on the right: the panel, the bar and the fields follow the new width.
    EXPECT_EQ(bar->x(), tab->width() - 20);
    EXPECT_EQ(panel->width(), tab->width() - 20);
    QWidget* box = harness.settings->Parameters().FindParameter(1)->control;
    EXPECT_EQ(box->x() + box->width(), panel->width() - 18);
}

TEST(PageScrollingPages, PagesBuiltWhileAnotherPageIsShownGetTheirSizeWhenShown) {
    PagesHarness harness(OneTab(R"({"Type": "CheckList", "Values": [1], "Captions": ["a"]})"));
    harness.settings->LoadInterface(1, true);
    harness.pages->resize(900, 400);
    harness.pages->setCurrentIndex(2);
    QWidget* tab = harness.Page(2);
    QWidget* box = harness.settings->Parameters().FindParameter(1)->control;
    EXPECT_EQ(tab->width(), harness.Page(0)->width());
    EXPECT_EQ(box->x() + box->width(), tab->width() - 20 - 18);
}

} // namespace
