#pragma once
// The whole program with a simulated device whose boot loader takes the uploads: puts a file
// into a field as the "..." dialog would, presses its button and runs until the upload ends.
#include "app/AppHarness.h"
#include "app/UploadFiles.h"
#include "qtsupport/QtText.h"
#include "ui/UpdateGroup.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

#include <string>

inline constexpr uint32_t StepMs = 10;

class UploadApp : public testing::Test {
protected:
    explicit UploadApp(DeviceOptions options = {}) : app(std::move(options)) {}

    // Connected and identified: the window is enabled again.
    void SetUp() override {
        ASSERT_TRUE(app.RunUntilConnected());
        for (uint32_t waited = 0; waited < 5000 && !app.window->isEnabled(); waited += StepMs)
            app.Run(StepMs);
        ASSERT_TRUE(app.window->isEnabled());
        app.Run(2000);             // the status poll has begun
        app.dialogs.calls.clear(); // the offer to read the configuration
    }

    // Puts the file into the kind's field as the "..." dialog would and clicks its button; the
    // firmware question is answered Yes.
    void Upload(UploadKind kind, const std::string& name, const std::string& bytes) {
        app.folder.WriteFile(name, bytes);
        Group().Row(kind).field->setText(
            ToQString(TString((app.folder.Path() / name).u16string())));
        if (kind == UploadKind::Firmware)
            app.dialogs.answers.push_back(true);
        Group().Row(kind).uploadButton->click();
    }

    // Runs until the upload ends; the rate label's texts seen on the way.
    QStringList RunUntilFinished(uint32_t most = 60000) {
        QStringList rates;
        for (uint32_t waited = 0; waited < most && Uploading(); waited += StepMs) {
            app.Run(StepMs);
            const QString rate = Group().RateLabel()->text();
            if (!rate.isEmpty() && (rates.isEmpty() || rates.back() != rate))
                rates << rate;
        }
        return rates;
    }

    bool Uploading() const { return app.Port() && app.Port()->UploadRunning(); }
    const UpdateGroup& Group() const { return app.Main().Update(); }
    QString Status() const { return Group().StatusLabel()->text(); }

    AppHarness app;
};
