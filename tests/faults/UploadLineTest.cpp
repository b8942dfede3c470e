// While an upload runs on the real line, what the program or the user asks to send meanwhile
// never reaches the device, neither during the upload nor after it.
#include "SimulatorWindow.h"
#include "app/UploadFiles.h"
#include "ui/HeaderPanel.h"

#include <gtest/gtest.h>

namespace {

TEST(UploadLine, CommandsQueuedDuringAnUploadNeverReachTheLine) {
    SimulatorWindow app;
    const QString trafficLog = QString::fromStdString((app.folder / "traffic.txt").string());
    ASSERT_TRUE(app.Plug({QStringLiteral("--hw"), QStringLiteral("414")}, trafficLog));
    ASSERT_TRUE(app.WaitUntilIdentified());
    app.Upload(UploadKind::Profile, "profile", Counting(3000));
    ASSERT_TRUE(WaitFor([&] { return app.Uploading(); }, 2000));
    int intrusions = 0;
    WaitFor(
        [&] {
            if (!app.Uploading())
                return true;
            app.Port()->Enqueue(TString(u" #P7?"), true, false);
            app.Port()->SendText(TString(u" #P8?"));
            app.Click(HeaderButton::ReadDevice);
            ++intrusions;
            return false;
        },
        30000);
    ASSERT_FALSE(app.Uploading());
    ASSERT_GT(intrusions, 10);
    EXPECT_TRUE(app.Update().StatusLabel()->text().contains(QStringLiteral("успешно")))
        << app.Update().StatusLabel()->text().toStdString();
    WaitFor([] { return false; }, 2000); // what was queued would go out now

    // Nothing else asks for parameters here: the offer to read them at the start was declined.
    const QString traffic = app.simulators.back()->StopAndReadLog();
    ASSERT_TRUE(traffic.contains(QStringLiteral("<-- \" #S54?\""))) << traffic.toStdString();
    EXPECT_FALSE(traffic.contains(QStringLiteral("<-- \" #P"))) << traffic.toStdString();
}

} // namespace
