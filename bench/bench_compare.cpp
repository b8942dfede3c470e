// Comparing the settings pages of a K4 with a settings file of the same type that differs in
// every parameter: the time from the file on disk to the list of differences, the file read and
// parsed as loading it does and every parameter compared. Nine runs, the median judged against
// the limit of 50 ms.
#include "common/TempFolder.h"
#include "config/MessageSink.h"
#include "config/SettingsPages.h"
#include "files/SettingsFile.h"
#include "files/SettingsWindow.h"
#include "qtsupport/QtText.h"
#include "rig/BenchRig.h"
#include "rig/BenchTable.h"
#include "support/SimpleLog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int k4TypeIndex = 4;
constexpr int32_t k4HardwareCode = 414;
constexpr int runs = 9;
constexpr double limitMs = 50;

class NoWindow : public SettingsWindow {
public:
    int SelectedDeviceType() const override { return k4TypeIndex; }
    void SelectDeviceTypeQuietly(int) override {}
    int DeviceTypeFromHardware(const TString&) const override { return k4TypeIndex; }
    bool DeviceConnected() const override { return false; }
    bool Ask(const QString&, const QString&) override { return false; }
    void Inform(const QString&, const QString&) override {}
};

class PrintedMessages : public MessageSink {
public:
    void ShowError(const QString& text, const QString&) override {
        std::printf("  message: %s\n", text.toUtf8().constData());
    }
};

// Every control shows something else than it did when the file was written.
void ChangeEveryControl(ParameterModel& model) {
    for (const auto& [number, parameter] : model.Parameters()) {
        if (auto* edit = qobject_cast<QLineEdit*>(parameter.control))
            edit->setText(edit->text() + QStringLiteral("1"));
        else if (auto* list = qobject_cast<QComboBox*>(parameter.control))
            list->setCurrentIndex(list->currentIndex() == 0 ? 1 : 0);
        else if (auto* box = qobject_cast<QCheckBox*>(parameter.control))
            box->setChecked(!box->isChecked());
    }
}

} // namespace

int main(int argc, char** argv) {
    PreferOffscreenPlatform();
    QApplication application(argc, argv);
    TempFolder folder;
    folder.CopyShippedData();
    SimpleLog log;
    QWidget window;
    QTabWidget tabs;
    tabs.addTab(new QLabel(QStringLiteral("main")), QStringLiteral("Главная"));
    tabs.addTab(new QWidget, QStringLiteral("Радиоустройства"));
    PrintedMessages messages;
    NoWindow settingsWindow;
    SettingsPages pages(&tabs, &window, log, messages, SettingsPagesHooks{});
    pages.LoadInterface(k4TypeIndex, false);
    SettingsFile file(pages, settingsWindow, messages);
    const QString path = QString::fromStdString((folder.Path() / "k4.set").string());
    file.WriteSettingsFile(ToTString(path));
    ChangeEveryControl(pages.Parameters());

    const size_t parameters = pages.Parameters().Parameters().size();
    std::vector<double> times;
    size_t differences = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        const std::optional<SettingsComparison> comparison = file.CompareWithFile(ToTString(path));
        times.push_back(clock.nsecsElapsed() / 1e6);
        differences = comparison ? comparison->differences.size() : 0;
    }
    std::printf("K4 (hardware %d) pages against a file: %zu parameters, %zu differ\n",
                k4HardwareCode, parameters, differences);
    BenchTable table;
    table.AddLimit("K4 pages compared with a settings file (" + std::to_string(parameters) +
                       " parameters)",
                   Unit::Milliseconds, times, limitMs, Judged::Median,
                   differences == parameters ? "" : "not every difference was found");
    return table.Finish();
}
