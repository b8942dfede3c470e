// Build and tear-down times of the settings pages: the shipped interface description for every
// device type (limit 100 ms each) and a generated description with 5,000 input controls (limit
// 1000 ms). Prints each time with its share of the limit; exits with 1 when one is over.
#include "common/TempFolder.h"
#include "config/MessageSink.h"
#include "config/SettingsPages.h"
#include "qtsupport/QtText.h"
#include "rig/BenchRig.h"
#include "support/SimpleLog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTabWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double shippedLimitMs = 100;
constexpr double generatedLimitMs = 1000;
constexpr int runs = 5;

class NoMessages : public MessageSink {
public:
    void ShowError(const QString&, const QString&) override {}
};

// A window like the main window: the page control below the header, with the fixed pages.
struct PagesWindow {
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
    std::unique_ptr<SettingsPages> settings;
};

struct Timing {
    double buildMs;
    double tearDownMs;
    size_t parameters;
};

Timing Measure(PagesWindow& pages, int deviceType) {
    std::vector<double> builds;
    std::vector<double> tearDowns;
    size_t parameters = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        pages.settings->LoadInterface(deviceType, false);
        builds.push_back(clock.nsecsElapsed() / 1e6);
        parameters = pages.settings->Parameters().Parameters().size();
        QCoreApplication::processEvents();
        clock.restart();
        pages.settings->LoadInterface(0, false);
        tearDowns.push_back(clock.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
    }
    return {Median(builds), Median(tearDowns), parameters};
}

bool Report(const char* name, double ms, double limit) {
    std::printf("%s %.1f ms (%.2f of limit)\n", name, ms, ms / limit);
    return ms <= limit;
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
    bool withinLimits = true;

    if (QFile::exists(QStringLiteral(KORVAN_SOURCE_DIR "/data/Interface/interface.h"))) {
        folder.CopyShippedData();
        for (int type = 1; type <= 4; ++type) {
            const Timing timing = Measure(pages, type);
            const QByteArray name = QStringLiteral("K%1").arg(type).toUtf8();
            std::printf("%s: %zu parameters\n", name.constData(), timing.parameters);
            withinLimits &= Report((name + " build").constData(), timing.buildMs, shippedLimitMs);
            withinLimits &=
                Report((name + " tear-down").constData(), timing.tearDownMs, shippedLimitMs);
        }
    } else {
        std::printf("no shipped interface description: shipped types not measured\n");
    }

    folder.WriteFile("Interface/interface.h", ToTString(GeneratedDescription()).ToNarrow());
    const Timing timing = Measure(pages, 1);
    std::printf("generated: %zu parameters\n", timing.parameters);
    withinLimits &= Report("generated build", timing.buildMs, generatedLimitMs);
    withinLimits &= Report("generated tear-down", timing.tearDownMs, generatedLimitMs);
    return withinLimits ? 0 : 1;
}
