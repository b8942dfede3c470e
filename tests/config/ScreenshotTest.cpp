#include "config/GeneratedPages.h"
#include "config/PagesHarness.h"

#include <QDir>
#include <QFile>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

// Builds the shipped description for every device type and leaves a picture of each type's
// first settings page in the build folder for a person to look at.
TEST(Screenshots, FirstSettingsPageOfEveryDeviceType) {
    if (!QFile::exists(QStringLiteral(KORVAN_SOURCE_DIR "/data/Interface/interface.h")))
        GTEST_SKIP() << "no shipped interface description";
    PagesHarness harness;
    harness.folder.CopyShippedData();
    harness.pages->setIconSize(QSize(32, 32));
    const QString folder = QStringLiteral(KORVAN_BINARY_DIR "/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (int type = 1; type <= 4; ++type) {
        harness.settings->LoadInterface(type, false);
        ASSERT_GT(harness.pages->count(), 2) << "type " << type;
        EXPECT_FALSE(harness.settings->Parameters().Parameters().empty());
        harness.pages->setCurrentIndex(firstGeneratedPage);
        const QPixmap picture = harness.window->grab();
        EXPECT_TRUE(picture.save(folder + QStringLiteral("/settings-K%1.png").arg(type)));
    }
    EXPECT_FALSE(harness.LogText().contains(QStringLiteral("skipped")))
        << harness.LogText().toStdString();
}

} // namespace
