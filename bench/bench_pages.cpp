// Build and tear-down times of the settings pages in a window like the main window: the shipped
// interface description of the K4, the largest device type (limit 100 ms each), and a generated
// description with 5,000 input controls (limit 1000 ms). Five runs each, judged by the median.
#include "common/TempFolder.h"
#include "config/MessageSink.h"
#include "config/SettingsPages.h"
#include "qtsupport/QtText.h"
#include "rig/BenchRig.h"
#include "rig/BenchTable.h"
#include "support/SimpleLog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTabWidget>

#include <string>
#include <vector>

namespace {

constexpr int k4TypeIndex = 4;
constexpr double shippedLimitMs = 100;
constexpr double generatedLimitMs = 1000;
constexpr int runs = 5;

class NoMessages : public MessageSink {
public:
    void ShowError(const QString&, const QString&) override {}
};

// A window like the main window: the page control below the header, with the fixed pages.
struct PagesWindow {
    // Lays the window out as 1017 × 647 with the page control under a 148-pixel header, so it is
    // 647 − 148 = 499 pixels high. The fixed tabs are added before SettingsPages is built. Showing
    // the window and processing events here keeps the first show and layout out of the first timed
    // build.
    PagesWindow(SimpleLog& log, MessageSink& messages) {
        window.resize(1017, 647);
        pages = new QTabWidget(&window);
        pages->setGeometry(0, 148, 1017, 647 - 148);
        pages->addTab(new QLabel(QStringLiteral("main")), QStringLiteral("Главная"));
        pages->addTab(new QWidget, QStringLiteral("Радиоустройства"));
        pages->setTabVisible(1, false);
        settings =
            std::make_unique<SettingsPages>(pages, &window, log, messages, SettingsPagesHooks{});
        window.show();
        QCoreApplication::processEvents();
    }
    QWidget window;
    QTabWidget* pages;
    // Declared after window, so it is destroyed first, while the tab widget that the window owns
    // still exists.
    std::unique_ptr<SettingsPages> settings;
};

// Timings are in milliseconds, one entry per run. Parameters holds the count of the last build.
struct Timings {
    std::vector<double> buildsMs;
    std::vector<double> tearDownsMs;
    size_t parameters = 0;
};

// Times each run as two steps. The build is LoadInterface(deviceType), and the tear-down is the
// following LoadInterface(0). The processEvents calls between the steps keep pending events out of
// the next timed step.
Timings Measure(PagesWindow& pages, int deviceType) {
    Timings timings;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        pages.settings->LoadInterface(deviceType, false);
        timings.buildsMs.push_back(clock.nsecsElapsed() / 1e6);
        timings.parameters = pages.settings->Parameters().Parameters().size();
        QCoreApplication::processEvents();
        clock.restart();
        pages.settings->LoadInterface(0, false);
        timings.tearDownsMs.push_back(clock.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
    }
    return timings;
}

// Both cases share one limit. Both fail together when the build produced no parameter, so an empty
// page set cannot pass on speed alone.
void Report(BenchTable& table, const std::string& description, const Timings& timings,
            double limitMs) {
    const std::string failure = timings.parameters == 0 ? "no pages were built" : "";
    table.AddLimit("page build, " + description, Unit::Milliseconds, timings.buildsMs, limitMs,
                   Judged::Median, failure);
    table.AddLimit("page tear-down, " + description, Unit::Milliseconds, timings.tearDownsMs,
                   limitMs, Judged::Median, failure);
}

// 10 tabs of 5 groups, each group with 100 input controls of every kind.
QString GeneratedDescription() {
    QStringList tabs;
    int number = 1;
    const auto captions = [](const QString& stem, int count) {
        QStringList texts;
        for (int i = 0; i < count; ++i)
            texts << QStringLiteral("\"%1 %2\"").arg(stem).arg(i + 1);
        return texts.join(u',');
    };
    // The counter is shared by every call and starts at 1, so each value number is unique in the
    // document. The five elements of a group hold 20 values each, giving 100 per group. Across 10
    // × 5 groups that makes 5,000 values, numbered 1 to 5,000.
    const auto numbers = [&number](int count) {
        QStringList texts;
        for (int i = 0; i < count; ++i)
            texts << QString::number(number++);
        return texts.join(u',');
    };
    for (int tab = 0; tab < 10; ++tab) {
        QStringList groups;
        for (int group = 0; group < 5; ++group) {
            QStringList elements;
            elements << QStringLiteral(R"({"Type": "EditList", "Values": [%1], "Captions": [%2]})")
                            .arg(numbers(20), captions(QStringLiteral("Поле"), 20));
            elements << QStringLiteral(R"({"Type": "EditList", "Values": [%1], "Special": "integer",
                                          "Limits": [0, 255], "Captions": [%2]})")
                            .arg(numbers(20), captions(QStringLiteral("Число"), 20));
            elements << QStringLiteral(
                            R"({"Type": "ComboSameList", "Values": [%1], "Captions": [%2],
                                          "Contents": ["Выключено", "Включено", "Авто"]})")
                            .arg(numbers(20), captions(QStringLiteral("Режим"), 20));
            elements << QStringLiteral(R"({"Type": "CheckList", "Values": [%1], "Captions": [%2]})")
                            .arg(numbers(20), captions(QStringLiteral("Флажок"), 20));
            // Gives the table 20 values, 4 columns and 5 lines, which is 4 × 5 cells, one per
            // value.
            elements << QStringLiteral(R"({"Type": "Table", "Values": [%1], "Columns": [%2],
                                          "Lines": [%3]})")
                            .arg(numbers(20), captions(QStringLiteral("Столбец"), 4),
                                 captions(QStringLiteral("Строка"), 5));
            groups << QStringLiteral(
                          R"({"Type": "GroupBox", "Caption": "Группа %1", "Content": [%2]})")
                          .arg(group + 1)
                          .arg(elements.join(u','));
        }
        tabs << QStringLiteral(R"({"Type": "Tab", "Caption": "Страница %1", "Content": [%2]})")
                    .arg(tab + 1)
                    .arg(groups.join(u','));
    }
    // Puts the tabs in Structure and leaves Templates and Voices empty.
    return QStringLiteral(R"({"Structure": [%1], "Templates": {}, "Voices": []})")
        .arg(tabs.join(u','));
}

} // namespace

int main(int argc, char** argv) {
    PreferOffscreenPlatform();
    QApplication application(argc, argv);
    TempFolder folder;
    SimpleLog log;
    NoMessages messages;
    PagesWindow pages(log, messages);
    BenchTable table;

    // Copies the shipped data before the K4 runs. The generated description is written only after
    // those runs, over Interface/interface.h, and the later runs load device type 1.
    folder.CopyShippedData();
    const Timings k4 = Measure(pages, k4TypeIndex);
    Report(table, "K4 (" + std::to_string(k4.parameters) + " parameters)", k4, shippedLimitMs);

    // Converts the generated text to a narrow string before writing it as the interface file.
    folder.WriteFile("Interface/interface.h", ToTString(GeneratedDescription()).ToNarrow());
    const Timings generated = Measure(pages, 1);
    Report(table, "generated description (" + std::to_string(generated.parameters) + " parameters)",
           generated, generatedLimitMs);
    // The table's verdict becomes the exit code.
    return table.Finish();
}
