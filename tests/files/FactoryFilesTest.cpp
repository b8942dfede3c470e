// The shipped factory settings against the shipped interface description.
#include "FilesHarness.h"

#include <gtest/gtest.h>

namespace {

// Loaded into fresh pages of its type, each file passes every field check and writes back byte
// for byte: it is the writer's own output and names exactly the numbers of that type's pages.
TEST(FactoryFiles, EachFitsThePagesOfItsType) {
    for (int type = 1; type <= 4; ++type) {
        FilesHarness files{QString()};
        files.pages.folder.CopyShippedData();
        files.ChooseType(type);
        ASSERT_EQ(files.Settings().BuiltTypeIndex(), type);
        const std::string path = FactorySettingsPath(type).ToNarrow();
        const std::string shipped = files.pages.folder.ReadFile(path);
        ASSERT_FALSE(shipped.empty()) << path;

        files.window.answerYes = true;
        files.stored.LoadFactorySettings();
        EXPECT_TRUE(files.Errors().isEmpty())
            << path << ": " << files.Errors().join(", ").toStdString();
        EXPECT_EQ(files.Written(), shipped) << path << ": run scripts/make-factory-settings";
    }
}

} // namespace
