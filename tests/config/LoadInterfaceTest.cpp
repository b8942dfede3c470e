/*
 * Checks LoadInterface, which rebuilds the generated pages for a device type index, through the
 * counters PagesHarness keeps for saving and loading the last settings. The description is one tab
 * of three check boxes: number 1 always, number 2 only below firmware 1.58, and number 3 only for
 * hardware code 412 (type 2). With the second argument true, a change saves the settings of the
 * pages built before and loads the last settings for the new type; with false, neither happens.
 * Type 0, or a broken or empty description, leaves a page count of 2.
 */
#include "config/GeneratedPages.h"
#include "config/PagesHarness.h"

#include <QCheckBox>
#include <gtest/gtest.h>

namespace {

const QString description = OneTab(QStringLiteral(R"(
    {"Type": "CheckList", "Values": [1], "Captions": ["always"]},
    {"Type": "CheckList", "Values": [2], "TillVer": "1.58", "Captions": ["old firmware"]},
    {"Type": "CheckList", "Values": [3], "HW": ["412"], "Captions": ["K2 only"]})"));

TEST(LoadInterface, TypeChangeBySenderSavesRebuildsAndLoadsLastSettings) {
    PagesHarness harness(description);
    harness.settings->LoadInterface(1, true);
    EXPECT_EQ(harness.saves, 0); // nothing was built before
    EXPECT_EQ(harness.loads, 1);
    EXPECT_EQ(harness.settings->BuiltTypeIndex(), 1);
    EXPECT_EQ(harness.settings->Parameters().FindParameter(3), nullptr);

    // Type 2 maps to code 412, so number 3 appears, and the type-1 pages are saved first.
    harness.settings->LoadInterface(2, true);
    EXPECT_EQ(harness.saves, 1);
    EXPECT_EQ(harness.loads, 2);
    EXPECT_EQ(harness.pages->count(), firstGeneratedPage + 1);
    EXPECT_NE(harness.settings->Parameters().FindParameter(3), nullptr);

    harness.settings->LoadInterface(3, false); // from a settings file
    EXPECT_EQ(harness.saves, 1);
    EXPECT_EQ(harness.loads, 2);
    EXPECT_EQ(harness.settings->BuiltTypeIndex(), 3);

    // Type 0 still saves what was built, but it loads nothing, empties the model and hides tab 1
    // while the tab widget stays visible.
    harness.settings->LoadInterface(0, true);
    EXPECT_EQ(harness.saves, 2);
    EXPECT_EQ(harness.loads, 2);
    EXPECT_EQ(harness.pages->count(), 2);
    EXPECT_TRUE(harness.settings->Parameters().Parameters().empty());
    EXPECT_TRUE(harness.pages->isVisible());
    EXPECT_FALSE(harness.pages->isTabVisible(1));
}

TEST(LoadInterface, ATypeChangeFromInsideATypeChangeIsIgnored) {
    PagesHarness harness(description);
    // The load hook re-enters LoadInterface while the first rebuild runs; the inner call must be
    // dropped and logged, leaving one set of type-1 pages and a single load.
    harness.settings->SetLastSettingsHooks({}, [&harness] {
        ++harness.loads;
        harness.settings->LoadInterface(2, true); // as from a message box's event loop
    });
    harness.settings->LoadInterface(1, true);
    EXPECT_EQ(harness.loads, 1);
    EXPECT_EQ(harness.settings->BuiltTypeIndex(), 1);
    EXPECT_EQ(harness.pages->count(), firstGeneratedPage + 1) << "one set of pages";
    EXPECT_NE(harness.LogText().indexOf("ignored while the pages are being rebuilt"), -1);
}

TEST(LoadInterface, VersionComesFromTheDeviceOrIsNewestWithout) {
    PagesHarness harness(description);
    harness.settings->LoadInterface(1, true);
    // Without a version from the device the newest is assumed, which TillVer 1.58 excludes;
    // setting 1.57 brings number 2 in.
    EXPECT_EQ(harness.settings->Parameters().FindParameter(2), nullptr);
    harness.configVersion = QStringLiteral("1.57");
    harness.settings->LoadInterface(1, true);
    EXPECT_NE(harness.settings->Parameters().FindParameter(2), nullptr);
}

TEST(LoadInterface, FailedLoadLeavesNothingToSaveOverLastSettings) {
    PagesHarness harness(description);
    harness.settings->LoadInterface(1, true);
    // A broken file after a good build: the type-1 pages are still saved once, but nothing is
    // built, so no load follows and the built type falls to 0.
    harness.WriteDescription(QStringLiteral("{\"Structure\": [ broken"));
    harness.settings->LoadInterface(2, true);
    EXPECT_EQ(harness.saves, 1);
    EXPECT_EQ(harness.loads, 1);
    EXPECT_EQ(harness.pages->count(), 2);
    EXPECT_TRUE(harness.pages->isVisible());
    EXPECT_EQ(harness.settings->BuiltTypeIndex(), 0);

    harness.WriteDescription(description);
    // With nothing built there is nothing to save over the last settings; the good file then loads
    // normally and no message box is raised.
    harness.settings->LoadInterface(3, true);
    EXPECT_EQ(harness.saves, 1);
    EXPECT_EQ(harness.loads, 2);
    EXPECT_TRUE(harness.sink.messages.empty());
}

TEST(LoadInterface, MissingFileOrStructureBuildsNoPagesAndShowsNoMessage) {
    PagesHarness harness;
    harness.settings->LoadInterface(1, true);
    EXPECT_EQ(harness.pages->count(), 2);
    EXPECT_EQ(harness.loads, 0);
    // No file at all, and a description without Structure, both build and load nothing; the second
    // is only logged, naming Structure.
    harness.WriteDescription(QStringLiteral(R"({"Templates": {}, "Voices": []})"));
    harness.settings->LoadInterface(1, true);
    EXPECT_EQ(harness.pages->count(), 2);
    EXPECT_EQ(harness.settings->BuiltTypeIndex(), 0);
    EXPECT_TRUE(harness.sink.messages.empty());
    EXPECT_TRUE(harness.LogText().contains(QStringLiteral("Structure")));
}

} // namespace
