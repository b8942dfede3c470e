// The wait window: its bar runs round, and while it is shown the main window takes no input.
#include "WindowFixture.h"

#include "ui/TForm2.h"

#include <QLabel>
#include <QProgressBar>

namespace {

// Only the window fixture is needed.
class WaitWindow : public WindowFixture {};

// The bar's maximum is 223 and each Step adds 1, wrapping to 0: 0 steps → 0, 1 → 1, 221 more →
// 222, 1 more → 0, 5 more → 5.
TEST_F(WaitWindow, BarAdvancesAndWrapsAtItsMaximum) {
    TForm2 wait(nullptr);
    EXPECT_EQ(wait.windowTitle(), QStringLiteral("Ожидание"));
    EXPECT_EQ(wait.size(), QSize(266, 83));
    // The wait window itself is disabled, so it takes no input either.
    EXPECT_FALSE(wait.isEnabled());
    ASSERT_NE(wait.findChild<QLabel*>(), nullptr);
    EXPECT_EQ(wait.findChild<QLabel*>()->text(),
              QStringLiteral("Устройство подключено. Инициализация..."));
    EXPECT_EQ(wait.findChild<QProgressBar*>()->maximum(), 223);

    const struct {
        int steps;
        int position;
    } expected[] = {{0, 0}, {1, 1}, {221, 222}, {1, 0}, {5, 5}};
    for (const auto& item : expected) {
        for (int step = 0; step < item.steps; ++step)
            wait.Step();
        EXPECT_EQ(wait.Position(), item.position);
    }
}

// While the wait window is shown the main window is disabled; closing it destroys it, so the
// pointer becomes null, and a second close leaves the main window enabled.
TEST_F(WaitWindow, DisablesTheMainWindowWhileShown) {
    TForm1& form = Open();
    form.show();
    form.ShowWaitWindow();
    ASSERT_NE(form.WaitWindow(), nullptr);
    EXPECT_TRUE(form.WaitWindow()->isVisible());
    EXPECT_FALSE(form.isEnabled());

    form.CloseWaitWindow();
    EXPECT_EQ(form.WaitWindow(), nullptr);
    EXPECT_TRUE(form.isEnabled());
    form.CloseWaitWindow(); // closing twice is harmless
    EXPECT_TRUE(form.isEnabled());
}

} // namespace
