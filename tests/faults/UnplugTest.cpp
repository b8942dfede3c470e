// The device unplugged in the middle of the window's work: the session ends, "last.set" holds the
// pages as they were and loads back, and the device is found again once it is back.
#include "SimulatorWindow.h"
#include "files/SettingsFile.h"
#include "jobs/JobFiles.h"

#include <gtest/gtest.h>

namespace {

const QStringList K1{QStringLiteral("--hw"), QStringLiteral("406")};

struct UnplugCase {
    const char* name;
    HeaderButton button;
};

class Unplug : public testing::TestWithParam<UnplugCase> {
protected:
    // Every parameter counts as changed, so a write sends them all.
    void ChangeEverything() {
        for (const auto& [number, parameter] : app.Model().Parameters())
            app.Model().FindParameter(number)->modified = true;
    }

    SimulatorWindow app;
};

TEST_P(Unplug, TheSessionEndsAndTheLastSettingsStay) {
    // Identified two seconds after the start, the K1 is read or written for more than three.
    ASSERT_TRUE(app.Plug(K1 + QStringList{QStringLiteral("--unplug-after"), QStringLiteral("4")}));
    ASSERT_TRUE(app.WaitUntilIdentified());
    ChangeEverything();
    app.Click(GetParam().button);
    ASSERT_TRUE(app.WaitUntilEnded());
    EXPECT_NE(app.Status(), QStringLiteral("Готово")) << "the unplugging came before the end";
    EXPECT_NE(app.folder.ReadFile("log.txt").find("---> : #P"), std::string::npos)
        << "and after the device had answered some of the work";

    const std::string last = app.folder.ReadFile("last.set");
    EXPECT_EQ(last, SettingsFileText(app.Model(), 406));
    JobFiles files(app.connection->Settings());
    EXPECT_TRUE(files.File().ReadSettingsFile(u"last.set", false));
    EXPECT_TRUE(files.TakeProblems().isEmpty());
    EXPECT_EQ(SettingsFileText(app.Model(), 406), last) << "the same values come back";

    ASSERT_TRUE(app.Plug(K1));
    EXPECT_TRUE(app.WaitUntilIdentified());
}

INSTANTIATE_TEST_SUITE_P(Work, Unplug,
                         testing::Values(UnplugCase{"Read", HeaderButton::ReadDevice},
                                         UnplugCase{"Write", HeaderButton::WriteDevice}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
