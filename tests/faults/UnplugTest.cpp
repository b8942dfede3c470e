// The device unplugged in the middle of the window's work: the session ends, "last.set" holds the
// pages as they were and loads back, and the device is found again once it is back.
#include "SimulatorWindow.h"
#include "app/UploadFiles.h"
#include "files/SettingsFile.h"
#include "jobs/JobFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

namespace {

const QStringList K1{QStringLiteral("--hw"), QStringLiteral("406")};

// "last.set" is applied to the pages without a complaint.
void ExpectTheLastSettingsLoadBack(SimulatorWindow& app) {
    JobFiles files(app.connection->Settings());
    EXPECT_TRUE(files.File().ReadSettingsFile(u"last.set", false));
    EXPECT_TRUE(files.TakeProblems().isEmpty());
}

struct UnplugCase {
    const char* name;
    HeaderButton button;
};

void PrintTo(const UnplugCase& unplugCase, std::ostream* out) {
    *out << unplugCase.name;
}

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
    ExpectTheLastSettingsLoadBack(app);
    EXPECT_EQ(SettingsFileText(app.Model(), 406), last) << "the same values come back";
    ASSERT_TRUE(app.Plug(K1));
    EXPECT_TRUE(app.WaitUntilIdentified());
}

INSTANTIATE_TEST_SUITE_P(Work, Unplug,
                         testing::Values(UnplugCase{"Read", HeaderButton::ReadDevice},
                                         UnplugCase{"Write", HeaderButton::WriteDevice}),
                         [](const auto& info) { return std::string(info.param.name); });

class UnplugDuringUpload : public testing::TestWithParam<Generation> {
protected:
    SimulatorWindow app;
};

// The files take several seconds to send; the device goes about two seconds after the upload has
// begun. The block generations send as fast as the acknowledgements come, which a pseudo-terminal
// returns at once, so their files are larger.
TEST_P(UnplugDuringUpload, TheSessionEndsAndTheDeviceIsFoundAgain) {
    const QStringList device{QStringLiteral("--hw"), QString::number(GetParam().hardwareVersion)};
    ASSERT_TRUE(
        app.Plug(device + QStringList{QStringLiteral("--unplug-after"), QStringLiteral("4")}));
    ASSERT_TRUE(app.WaitUntilIdentified());
    app.Upload(GetParam().kind, "file", GetParam().file);
    ASSERT_TRUE(WaitFor([this] { return app.Uploading(); }, 2000));
    ASSERT_TRUE(app.WaitUntilEnded());
    EXPECT_FALSE(app.Update().StatusLabel()->text().contains(QStringLiteral("успешно")))
        << app.Update().StatusLabel()->text().toStdString();

    // Only a device type with settings pages has any to keep.
    if (GetParam().hardwareVersion > 400)
        ExpectTheLastSettingsLoadBack(app);
    else
        EXPECT_FALSE(std::filesystem::exists(app.folder / "last.set"));
    ASSERT_TRUE(app.Plug(device));
    EXPECT_TRUE(app.WaitUntilIdentified());
}

INSTANTIATE_TEST_SUITE_P(Generations, UnplugDuringUpload,
                         testing::ValuesIn(EveryUploadGeneration({1200, 6000, 40000, 200000})),
                         [](const testing::TestParamInfo<Generation>& info) {
                             return info.param.name;
                         });

} // namespace
