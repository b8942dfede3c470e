// While an upload runs, nothing but its own bytes reach the device, whoever asks the link to
// send and whatever the user presses: for every generation of boot loader, in every state, the
// image the device receives is exact and the commands asked for meanwhile never arrive.
#include "app/UploadApp.h"
#include "app/UploadFiles.h"
#include "ui/GuardGroup.h"
#include "ui/HeaderPanel.h"
#include "ui/KeysGroup.h"
#include "ui/SettingsGroup.h"
#include "ui/TerminalGroup.h"
#include "upload/UploadFile.h"

#include <QComboBox>
#include <QToolButton>

#include <algorithm>
#include <variant>

namespace {

class EveryGeneration : public UploadApp, public testing::WithParamInterface<Generation> {
protected:
    EveryGeneration() : UploadApp(DeviceOptions{.hardwareVersion = GetParam().hardwareVersion}) {}

    // What a user or another part of the program might send meanwhile.
    void Intrude() {
        app.Port()->Enqueue(TString(u" #P7?"), true, false);
        app.Port()->SendText(TString(u" #P8?"));
        app.Main().Terminal().CommandEntry()->setEditText(QStringLiteral("#P9?"));
        app.Main().Terminal().SendButton()->click();
        app.window->Header().Button(HeaderButton::ReadDevice)->click();
        app.Main().Keys().AddButton()->click();
        for (UploadKind kind : {UploadKind::Firmware, UploadKind::Profile, UploadKind::Sounds})
            Group().Row(kind).uploadButton->click();
    }

    std::vector<QWidget*> SendingControls() const {
        const MainPage& main = app.Main();
        return {app.window->Header().Button(HeaderButton::ReadDevice),
                app.window->Header().Button(HeaderButton::WriteDevice),
                main.Terminal().SendButton(),
                main.Guard().GuardButton(),
                main.Keys().ClearButton(),
                main.Keys().AddButton(),
                main.Settings().LoginResetButton(),
                app.connection->Radio().AddingButton(),
                app.connection->Radio().DeleteButton(),
                Group().Row(UploadKind::Firmware).uploadButton,
                Group().Row(UploadKind::Profile).uploadButton,
                Group().Row(UploadKind::Sounds).uploadButton};
    }

    static bool Intruder(const TString& command) {
        return command.Str() == u" #P7?" || command.Str() == u" #P8?" ||
               command.Str() == u" #P9?" || command.Str() == u" #P1?";
    }
};

TEST_P(EveryGeneration, NothingElseReachesTheLineAndTheImageIsExact) {
    const Generation& generation = GetParam();
    std::vector<bool> enabledBefore;
    for (QWidget* control : SendingControls())
        enabledBefore.push_back(control->isEnabled());
    const size_t commandsBefore = app.model.ReceivedCommands().size();

    Upload(generation.kind, "file", generation.file);
    ASSERT_TRUE(Uploading());
    for (QWidget* control : SendingControls())
        EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();
    EXPECT_TRUE(Group().CancelButton()->isEnabled());
    for (uint32_t waited = 0; waited < 60000 && Uploading(); waited += StepMs) {
        Intrude();
        app.Run(StepMs);
    }
    ASSERT_FALSE(Uploading());
    const std::vector<TString>& received = app.model.ReceivedCommands();
    for (size_t at = commandsBefore; at < received.size(); ++at)
        EXPECT_TRUE(received[at].Str() == u" ReStarT" || received[at].Str() == u" ver")
            << "during the upload: \"" << ToQString(received[at]).toStdString() << '"';

    // Whatever was queued meanwhile was dropped: the device never hears it, also later. The
    // prompt boot loader files a firmware once the records have stopped for a while.
    app.Run(3000);
    const std::vector<uint8_t> file(generation.file.begin(), generation.file.end());
    const DeviceImage image =
        generation.kind == UploadKind::Firmware ? DeviceImage::Firmware : DeviceImage::Profile;
    EXPECT_EQ(
        app.model.ReceivedImage(image),
        std::get<PreparedFile>(PrepareUploadFile(generation.kind, file, generation.hardwareVersion))
            .bytes);
    const std::vector<TString>& later = app.model.ReceivedCommands();
    EXPECT_EQ(std::count_if(later.begin(), later.end(), Intruder), 0);
    if (app.Port()) {
        const std::vector<QWidget*> controls = SendingControls();
        for (size_t at = 0; at < controls.size(); ++at)
            EXPECT_EQ(controls[at]->isEnabled(), enabledBefore[at])
                << controls[at]->metaObject()->className();
    }
}

INSTANTIATE_TEST_SUITE_P(Uploads, EveryGeneration,
                         testing::ValuesIn(EveryUploadGeneration({40, 30, 1500, 1500})),
                         [](const testing::TestParamInfo<Generation>& info) {
                             return info.param.name;
                         });

} // namespace
