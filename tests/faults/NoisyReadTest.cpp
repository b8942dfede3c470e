// The window's read through line noise and a damaged frame: every value arrives as on a clean
// line, and the status shows no error, as no command went unanswered in the end.
#include "ProgramLog.h"
#include "SimulatorWindow.h"
#include "files/SettingsFile.h"

#include <QProgressBar>
#include <gtest/gtest.h>

namespace {

class NoisyRead : public testing::Test {
protected:
    // The pages' values after a read of a K1 with these faults; the status shown after it.
    std::string ReadK1(const QStringList& faults) {
        // The device before goes first, so that it is not taken for the new one.
        if (!app.Plug(QStringList{QStringLiteral("--hw"), QStringLiteral("406")} + faults) ||
            !app.WaitUntilEnded() || !app.WaitUntilIdentified())
            return {};
        app.Click(HeaderButton::ReadDevice);
        WaitFor([this] { return app.window->Header().BatchProgressBar()->isHidden(); }, 20000);
        status = app.Status();
        return SettingsFileText(app.Model(), 406);
    }

    SimulatorWindow app;
    QString status;
};

TEST_F(NoisyRead, EveryValueArrivesAndNoErrorIsShown) {
    const std::string clean = ReadK1({});
    ASSERT_FALSE(clean.empty());
    ASSERT_EQ(status, QStringLiteral("Готово"));
    ASSERT_EQ(LoggedResends(app.folder), 0u);

    // Fewer than 120 frames: only the 60th is damaged, and its command is answered when sent
    // again.
    EXPECT_EQ(ReadK1({QStringLiteral("--noise"), QStringLiteral("--corrupt-every"),
                      QStringLiteral("60")}),
              clean);
    EXPECT_EQ(status, QStringLiteral("Готово"));
    EXPECT_EQ(LoggedResends(app.folder), 1u);
}

} // namespace
