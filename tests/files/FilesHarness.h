/*
 * Gives the settings-file tests real settings pages, built from an interface description in a
 * temporary folder, plus a scripted main window. ScriptedWindow answers the settings code from its
 * public fields: a test sets selected, connected and answerYes before a call and reads shown
 * afterwards. FilesHarness wires one SettingsFile and one StoredSettings onto the same pages,
 * window and message sink. Tests build a type with ChooseType, feed text through Read or take
 * output from Written, and inspect Errors.
 */
#pragma once
// Real settings pages in a temporary working folder with the settings files on them; the main
// window's side (device-type list, device, questions) is scripted.
#include "config/PagesHarness.h"
#include "files/SettingsFile.h"
#include "files/SettingsWindow.h"
#include "files/StoredSettings.h"
#include "qtsupport/QtText.h"
#include "support/SimpleLog.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

class ScriptedWindow : public SettingsWindow {
public:
    int SelectedDeviceType() const override { return selected; }
    void SelectDeviceTypeQuietly(int index) override { selected = index; }
    int DeviceTypeFromHardware(const TString& hardwareVersion) const override {
        const QStringList codes{"", "406", "412", "403", "414"};
        // indexOf gives -1 for a code not in the list, and max turns that into 0, the empty first
        // entry: "412" gives 2, "999" gives 0.
        return std::max(0, static_cast<int>(codes.indexOf(ToQString(hardwareVersion))));
    }
    bool DeviceConnected() const override { return connected; }
    bool Ask(const QString& caption, const QString& text) override {
        shown << caption + QStringLiteral(": ") + text;
        // Every question is recorded in shown and answered with answerYes, which stays false
        // unless a test sets it.
        return answerYes;
    }
    void Inform(const QString& caption, const QString& text) override {
        shown << caption + QStringLiteral(": ") + text;
    }

    int selected = 0;
    bool connected = false;
    bool answerYes = false;
    QStringList shown;
};

struct FilesHarness {
    explicit FilesHarness(const QString& description) : pages(description) {}

    // Builds the pages of a device type as the user's choice does, list selection included.
    void ChooseType(int index) {
        window.selected = index;
        Settings().LoadInterface(index, true);
    }
    SettingsPages& Settings() { return *pages.settings; }
    // FindParameter's result is dereferenced without a check, so the number must exist on the
    // pages currently built.
    Parameter& At(int32_t number) { return *Settings().Parameters().FindParameter(number); }
    void Read(const std::string& text, bool applyDeviceType = true) {
        pages.folder.WriteFile("in.set", text);
        file.ReadSettingsFile(TString(u"in.set"), applyDeviceType);
    }
    std::string Written() {
        // A failed write fails the test but still returns whatever out.set holds.
        EXPECT_TRUE(file.WriteSettingsFile(TString(u"out.set")).written);
        return pages.folder.ReadFile("out.set");
    }
    QStringList Errors() const {
        QStringList shown;
        for (const RecordedMessage& message : pages.sink.messages)
            shown << message.caption + QStringLiteral(": ") + message.text;
        return shown;
    }

    PagesHarness pages;
    ScriptedWindow window;
    // Declaration order matters: pages and window come first, so *pages.settings exists when file
    // and stored are initialized from it.
    SettingsFile file{*pages.settings, window, pages.sink};
    StoredSettings stored{file, *pages.settings, window, *pages.log};
};
