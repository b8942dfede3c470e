// The window's controls at their places, their anchoring when the window is resized, and the
// state they start in.
#include "WindowFixture.h"

#include "ui/ConnectionGroup.h"
#include "ui/GsmGroup.h"
#include "ui/GuardGroup.h"
#include "ui/KeysGroup.h"
#include "ui/SettingsGroup.h"
#include "ui/TerminalGroup.h"
#include "ui/UpdateGroup.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <utility>
#include <vector>

namespace {

// Shows the window built by WindowFixture and waits until it is exposed, so the geometries read
// are those of a laid-out, visible window. ButtonGroup is the parent of the read button, the box
// that holds the header's action buttons.
class Layout : public WindowFixture {
protected:
    void SetUp() override {
        Open().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    MainPage& Main() { return window->Main(); }
    QWidget* ButtonGroup() {
        return window->Header().Button(HeaderButton::ReadDevice)->parentWidget();
    }
};

// Resizing below the minimum is clamped, so asking for 300 by 200 leaves the window at 610 by 400.
TEST_F(Layout, WindowHasItsCaptionSizeAndMinimum) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Программатор Тернвелл 1.5.6"));
    EXPECT_EQ(window->size(), QSize(1017, 647));
    EXPECT_EQ(window->minimumSize(), QSize(610, 400));
    EXPECT_EQ(window->font().pointSize(), 8);
    window->resize(300, 200);
    EXPECT_EQ(window->size(), QSize(610, 400));
}

// Each geometry is relative to the control's parent, so a button's place is measured inside its
// group, not inside the window. The send button's top is computed from the terminal group's
// current height, 34 pixels above its bottom edge.
TEST_F(Layout, ControlsStandAtTheirPlaces) {
    const struct {
        const char* name;
        QWidget* control;
        QRect place;
    } expected[] = {
        {"header", &window->Header(), QRect(0, 0, 1017, 148)},
        {"page control", window->Pages(), QRect(0, 148, 1017, 499)},
        {"idle picture", window->Header().IdlePicture(), QRect(4, 8, 36, 37)},
        {"batch progress", window->Header().BatchProgressBar(), QRect(268, 126, 735, 20)},
        {"button group", ButtonGroup(), QRect(685, 8, 318, 98)},
        {"read device", window->Header().Button(HeaderButton::ReadDevice), QRect(12, 18, 156, 31)},
        {"write file", window->Header().Button(HeaderButton::WriteFile), QRect(174, 55, 134, 31)},
        {"connection", &Main().Connection(), QRect(11, 8, 391, 128)},
        {"serial number", Main().Connection().SerialNumberField(), QRect(116, 59, 261, 21)},
        {"device type", Main().Connection().DeviceTypeList(), QRect(116, 86, 99, 21)},
        {"signal", Main().Gsm().SignalBar(), QRect(117, 62, 84, 20)},
        {"guard button", Main().Guard().GuardButton(), QRect(24, 51, 169, 25)},
        {"key add", Main().Keys().AddButton(), QRect(12, 55, 149, 25)},
        {"settings", &Main().Settings(), QRect(232, 342, 170, 92)},
        {"login reset", Main().Settings().LoginResetButton(), QRect(12, 55, 149, 25)},
        {"sounds field", Main().Update().Row(UploadKind::Sounds).field, QRect(12, 70, 421, 21)},
        {"profile browse", Main().Update().Row(UploadKind::Profile).browseButton,
         QRect(439, 43, 24, 21)},
        {"cancel", Main().Update().CancelButton(), QRect(508, 116, 70, 17)},
        {"send", Main().Terminal().SendButton(),
         QRect(513, Main().Terminal().height() - 34, 65, 21)},
    };
    for (const auto& item : expected)
        EXPECT_EQ(item.control->geometry(), item.place) << item.name;
    // pos checks only the top-left corner, so the labels' sizes may follow their text.
    EXPECT_EQ(Main().Connection().PortLabel()->pos(), QPoint(61, 24));
    EXPECT_EQ(window->Header().StatusLabel()->pos(), QPoint(15, 126));
}

// QRect::bottom is the last row inside the rectangle, hence the +1 to get the edge that must sit
// 10 pixels above the page bottom.
TEST_F(Layout, TerminalReachesTenPixelsAboveThePageBottom) {
    const TerminalGroup& terminal = Main().Terminal();
    EXPECT_EQ(terminal.y(), 162);
    EXPECT_EQ(terminal.geometry().bottom() + 1, Main().height() - 10);
    EXPECT_EQ(terminal.Transcript()->geometry().bottom(), terminal.CommandEntry()->y() - 7);
}

// The window grows by 200 by 100 pixels. Right-anchored controls move 200 to the right, and the
// send button also moves down 100. Stretching controls grow by the same amounts, while the
// connection group and the header height stay fixed. Shrinking back must restore the first
// geometries exactly.
TEST_F(Layout, AnchoredControlsFollowTheWindow) {
    const QRect update = Main().Update().geometry();
    const QRect terminal = Main().Terminal().geometry();
    const QRect buttons = ButtonGroup()->geometry();
    const QRect batch = window->Header().BatchProgressBar()->geometry();
    const QRect connection = Main().Connection().geometry();
    const QRect send = Main().Terminal().SendButton()->geometry();

    window->resize(1217, 747);
    EXPECT_EQ(Main().Update().geometry(), update.adjusted(0, 0, 200, 0));
    EXPECT_EQ(Main().Terminal().geometry(), terminal.adjusted(0, 0, 200, 100));
    EXPECT_EQ(ButtonGroup()->geometry(), buttons.translated(200, 0));
    EXPECT_EQ(window->Header().BatchProgressBar()->geometry(), batch.adjusted(0, 0, 200, 0));
    EXPECT_EQ(Main().Connection().geometry(), connection);
    EXPECT_EQ(Main().Terminal().SendButton()->geometry(), send.translated(200, 100));
    EXPECT_EQ(window->Header().height(), 148);

    window->resize(1017, 647);
    EXPECT_EQ(Main().Terminal().geometry(), terminal);
    EXPECT_EQ(ButtonGroup()->geometry(), buttons);
}

// Below its design size the main page keeps every control where the design puts it, so none
// shrinks to nothing or covers another, and the page scrolls to show each of them.
TEST_F(Layout, BelowTheDesignSizeTheMainPageScrollsInsteadOfSqueezing) {
    // Records the page and all its descendants at the design size before shrinking, so each one
    // can be compared after both resizes.
    std::vector<std::pair<QWidget*, QRect>> designed{{&Main(), Main().geometry()}};
    for (QWidget* control : Main().findChildren<QWidget*>())
        designed.emplace_back(control, control->geometry());
    // The main tab's page must be a QScrollArea around the main page; qobject_cast yields null
    // otherwise, which the assertion after the resize catches.
    auto* scroller = qobject_cast<QScrollArea*>(window->Pages()->widget(TForm1::MainTab));

    window->resize(610, 400);
    // Events are processed so the pending layout and scroll-area resizing have run before
    // geometries are read.
    QCoreApplication::processEvents();
    for (const auto& [control, place] : designed)
        EXPECT_EQ(control->geometry(), place) << control->metaObject()->className();

    ASSERT_NE(scroller, nullptr);
    const struct {
        const char* name;
        QWidget* control;
    } reachable[] = {
        {"device type", Main().Connection().DeviceTypeList()},
        {"sounds upload", Main().Update().Row(UploadKind::Sounds).uploadButton},
        {"cancel", Main().Update().CancelButton()},
        {"login reset", Main().Settings().LoginResetButton()},
        {"send", Main().Terminal().SendButton()},
        {"guard", Main().Guard().GuardButton()},
    };
    for (const auto& item : reachable) {
        // Scrolling to each control with zero margins, then mapping its corner into the viewport,
        // checks that the whole control fits inside the visible area.
        scroller->ensureWidgetVisible(item.control, 0, 0);
        const QRect shown(item.control->mapTo(scroller->viewport(), QPoint(0, 0)),
                          item.control->size());
        EXPECT_TRUE(scroller->viewport()->rect().contains(shown)) << item.name;
    }

    // Back at the design size the page fits again, so neither scroll bar shows and every recorded
    // geometry must be unchanged.
    window->resize(1017, 647);
    QCoreApplication::processEvents();
    EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(scroller->verticalScrollBar()->isVisible());
    for (const auto& [control, place] : designed)
        EXPECT_EQ(control->geometry(), place) << control->metaObject()->className();
}

// The radio tab exists but starts hidden. The device type list is fixed at five entries with the
// first one selected, and no progress bar shows percentage text.
TEST_F(Layout, ControlsStartInTheirInitialState) {
    QTabWidget* pages = window->Pages();
    EXPECT_EQ(pages->tabText(TForm1::MainTab), QStringLiteral("Главная"));
    EXPECT_EQ(pages->tabText(TForm1::RadioTab), QStringLiteral("Радиоустройства"));
    EXPECT_FALSE(pages->isTabVisible(TForm1::RadioTab));
    EXPECT_EQ(pages->iconSize(), QSize(32, 32));
    EXPECT_TRUE(window->Header().IdlePicture()->isVisible());
    EXPECT_FALSE(window->Header().ConnectedPicture()->isVisible());
    EXPECT_FALSE(window->Header().BatchProgressBar()->isVisible());
    EXPECT_EQ(window->Header().StatusLabel()->text(), QStringLiteral("Состояние"));

    const QComboBox* types = Main().Connection().DeviceTypeList();
    EXPECT_FALSE(types->isEditable());
    EXPECT_EQ(types->currentIndex(), 0);
    QStringList items;
    for (int index = 0; index < types->count(); ++index)
        items << types->itemText(index);
    EXPECT_EQ(items, QStringList({QStringLiteral("Не известно"), QStringLiteral("Korvan K1"),
                                  QStringLiteral("Korvan K2"), QStringLiteral("Korvan K3"),
                                  QStringLiteral("Korvan K4")}));
    EXPECT_TRUE(Main().Connection().SerialNumberField()->isReadOnly());
    EXPECT_EQ(Main().Gsm().SignalBar()->maximum(), 31);
    EXPECT_EQ(Main().Guard().StateLabel()->text(), QStringLiteral("выкл"));
    EXPECT_EQ(Main().Guard().GuardButton()->text(), QStringLiteral("Включить"));
    EXPECT_FALSE(Main().Update().CancelButton()->isEnabled());
    EXPECT_TRUE(Main().Update().Row(UploadKind::Firmware).field->isReadOnly());
    for (const QProgressBar* bar : window->findChildren<QProgressBar*>())
        EXPECT_FALSE(bar->isTextVisible());
    EXPECT_EQ(window->RadioList()->geometry().topLeft(), QPoint(16, 16));
}

TEST_F(Layout, GroupCaptionsAndRowCaptionsAreBold) {
    for (const QGroupBox* group : Main().findChildren<QGroupBox*>()) {
        EXPECT_TRUE(group->font().bold()) << group->title().toStdString();
        for (const QLabel* label : group->findChildren<QLabel*>()) {
            // A row caption is recognised by standing at x 12 and ending with a colon. Only those
            // labels must be bold; other labels may have either weight.
            const bool rowCaption = label->x() == 12 && label->text().endsWith(u':');
            EXPECT_TRUE(!rowCaption || label->font().bold()) << label->text().toStdString();
        }
    }
    // Ordinary texts such as the version label, the transcript and the clear button keep regular
    // weight, and the clear button keeps the 8-point size.
    EXPECT_FALSE(Main().Connection().VersionLabel()->font().bold());
    EXPECT_FALSE(Main().Terminal().Transcript()->font().bold());
    EXPECT_FALSE(Main().Keys().ClearButton()->font().bold());
    EXPECT_EQ(Main().Keys().ClearButton()->font().pointSize(), 8);
}

// A page built and added after construction must take the window font through its parent rather
// than keep a default one. addTab makes the tab widget the page's parent, so the test does not
// delete it.
TEST_F(Layout, PagesAddedLaterTakeTheWindowFont) {
    auto* page = new QWidget;
    auto* group = new QGroupBox(QStringLiteral("Зоны"), page);
    auto* label = new QLabel(QStringLiteral("Зона 1"), group);
    window->Pages()->addTab(page, QStringLiteral("Зоны"));
    window->Pages()->setCurrentWidget(page);
    // toString covers family, size and style together, so any difference in weight or size fails
    // here.
    EXPECT_EQ(label->font().toString(), window->font().toString());
    EXPECT_EQ(group->font().toString(), window->font().toString());
}

// One received line is written to the terminal first, so the picture shows a filled transcript.
// The PNG goes to a screenshots folder under the build directory, created if needed.
TEST_F(Layout, ScreenshotOfTheMainWindow) {
    window->Main().Terminal().Output(TerminalDirection::Received, TString(u"#S54:860000000000001"));
    const QString folder = QStringLiteral(KORVAN_BINARY_DIR "/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/main-window.png")));
}

} // namespace
