// When the system's list of serial ports is asked again: after each change of the device folder
// and the settling passes that follow it, and always where the folder cannot be read.
#include "link/DeviceFolderWatch.h"
#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The answers of so many passes in a row.
std::vector<bool> Passes(DeviceFolderWatch& watch, int count) {
    std::vector<bool> answers;
    for (int pass = 0; pass < count; ++pass)
        answers.push_back(watch.ListMayHaveChanged());
    return answers;
}

const std::vector<bool> changedThenSettled{true, true, true, true, false, false};

TEST(DeviceFolderWatchTest, TheListIsAskedOnlyAfterTheFolderChanged) {
    const TempFolder folder;
    const fs::path devices = folder / "dev";
    fs::create_directory(devices);
    DeviceFolderWatch watch(devices);
    ASSERT_EQ(DeviceFolderWatch::SettlingPasses, 3);
    EXPECT_EQ(Passes(watch, 6), changedThenSettled) << "the first pass asks, and settles";

    // A node comes (a plugged adapter); the folder's time is moved on explicitly, since the file
    // system's clock may not have ticked since the first pass.
    std::ofstream(devices / "ttyUSB0").put('\n');
    fs::last_write_time(devices, fs::last_write_time(devices) + std::chrono::seconds(1));
    EXPECT_EQ(Passes(watch, 6), changedThenSettled);

    fs::remove(devices / "ttyUSB0");
    fs::last_write_time(devices, fs::last_write_time(devices) + std::chrono::seconds(1));
    EXPECT_EQ(Passes(watch, 2), (std::vector<bool>{true, true}));
    // A change while settling starts the settling again.
    fs::last_write_time(devices, fs::last_write_time(devices) + std::chrono::seconds(1));
    EXPECT_EQ(Passes(watch, 6), changedThenSettled);
}

TEST(DeviceFolderWatchTest, WithoutAFolderTheListIsAskedEveryPass) {
    const TempFolder folder;
    DeviceFolderWatch watch(folder / "absent");
    EXPECT_EQ(Passes(watch, 6), std::vector<bool>(6, true));
}

} // namespace
