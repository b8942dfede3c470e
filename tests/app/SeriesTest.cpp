// The series mode in the real window against the device model: devices swapped on the line one
// after another, one of another type and one that stops answering, each with its line in the
// series log.
#include "app/AppHarness.h"
#include "qtsupport/QtText.h"
#include "support/TString.h"
#include "ui/SeriesCommands.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds device options with the given serial number and hardware version, 414 by default.
DeviceOptions Device(const char16_t* serial, int hardwareVersion = 414) {
    DeviceOptions options;
    options.hardwareVersion = hardwareVersion;
    options.serialNumber = serial;
    return options;
}

class Series : public testing::Test {
protected:
    // Every test starts with device S1 on the line.
    Series() : app(Device(u"S1")) {}

    SeriesCommands& Commands() { return app.connection->Series(); }
    // Polls in 100 ms steps up to most milliseconds and returns the last check, so a timeout reads
    // as false.
    bool RunUntil(const std::function<bool()>& done, uint32_t most = 120000) {
        for (uint32_t waited = 0; waited < most && !done(); waited += 100)
            app.Run(100);
        return done();
    }
    // The user unplugs the device and plugs in the next one.
    void Swap(DeviceOptions next) {
        // Silencing the device makes the app lose the port; the model is replaced only then, and
        // the new device answers once unsilenced, each wait capped at 10 s.
        app.silent = true;
        ASSERT_TRUE(RunUntil([&] { return app.Port() == nullptr; }, 10000));
        app.model.Replace(std::move(next));
        app.silent = false;
        ASSERT_TRUE(RunUntil([&] { return app.Port() != nullptr; }, 10000));
    }
    // Runs until the counter shows this many devices handled, then a little longer.
    void RunUntilHandled(int count) {
        EXPECT_TRUE(RunUntil(
            [&] { return Commands().Series().Done() + Commands().Series().Failed() >= count; }));
        app.Run(500);
    }
    // Counts the " #P" commands that carry an '=', the parameter writes that the test compares
    // with the file's parameter count.
    size_t WriteLines() const {
        size_t count = 0;
        for (const std::u16string& command : app.Commands())
            count += command.starts_with(u" #P") && command.find(u'=') != std::u16string::npos;
        return count;
    }
    QStringList LogLines() const {
        // The log is read as CP1251 text with CRLF line ends, and empty lines are skipped.
        const std::string bytes = app.folder.ReadFile("series.csv");
        return ToQString(TString(FromCp1251(bytes)))
            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    QString LastLine() const {
        const QListWidget* lines = app.connection->Series().Window().Lines();
        // Returns the newest line of the series window, or an empty string while there is none.
        return lines->count() ? lines->item(lines->count() - 1)->text() : QString();
    }

    AppHarness app;
};

TEST_F(Series, EveryNewDeviceGetsTheFileVerifiedAndLogged) {
    ASSERT_TRUE(app.RunUntilConnected());
    app.Run(1500);
    // Any dialog call after this point fails the test, since the series must run without asking.
    const size_t questionsBefore = app.dialogs.calls.size();
    Commands().Window().FileField()->setText(
        QString::fromStdString((app.folder.Path() / "Configs" / "414.set").string()));
    Commands().Window().StartButton()->click();
    EXPECT_EQ(Commands().Window().StartButton()->text(), "Остановить");

    RunUntilHandled(1); // the device connected at the start is the first of the series
    const size_t parameters = app.connection->Settings().Parameters().Parameters().size();
    EXPECT_EQ(WriteLines(), parameters) << "every parameter of the file";
    EXPECT_EQ(Commands().Series().Done(), 1);

    // Hardware 403 is another type, so nothing is written and it counts among the failed.
    Swap(Device(u"S2", 403)); // a K3
    RunUntilHandled(2);
    EXPECT_EQ(WriteLines(), 0u) << "a device of another type is not written";
    EXPECT_TRUE(LastLine().contains(QStringLiteral("«Korvan K3»"))) << LastLine().toStdString();

    DeviceOptions failing = Device(u"S3");
    // This device stops answering after 40 commands, so its write fails partway and it is the
    // second failure.
    failing.stopAfterCommands = 40;
    Swap(failing);
    RunUntilHandled(3);
    EXPECT_TRUE(LastLine().contains(QStringLiteral("ОШИБКА"))) << LastLine().toStdString();

    // S1 was already written, so it is neither written again nor counted, and it adds no line to
    // the log.
    Swap(Device(u"S1")); // done already
    app.Run(3000);
    EXPECT_EQ(WriteLines(), 0u);
    EXPECT_TRUE(LastLine().contains(QStringLiteral("уже записано"))) << LastLine().toStdString();

    Swap(Device(u"S4"));
    RunUntilHandled(4);
    EXPECT_EQ(WriteLines(), parameters);
    EXPECT_EQ(Commands().Series().Done(), 2);
    EXPECT_EQ(Commands().Series().Failed(), 2);
    EXPECT_EQ(Commands().Window().Counter()->text(), "Записано: 2    С ошибками: 2");

    for (size_t call = questionsBefore; call < app.dialogs.calls.size(); ++call)
        ADD_FAILURE() << "asked during the series: " << app.dialogs.calls[call].text.toStdString();

    const QStringList log = LogLines();
    // The header plus one line each for S1, S2, S3 and S4; the repeated S1 is not logged.
    ASSERT_EQ(log.size(), 5) << log.join(u'\n').toStdString();
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("Время;Серийный номер;")));
    const QStringList first = log[1].split(u';');
    // Fields are time, serial number, hardware version, "1.58", parameter count and result.
    ASSERT_EQ(first.size(), 6);
    EXPECT_EQ(first.mid(1),
              (QStringList{QStringLiteral("S1"), QStringLiteral("414"), QStringLiteral("1.58"),
                           QString::number(parameters), QStringLiteral("успешно")}));
    // The line must begin with its own time field followed by S2 and 403.
    EXPECT_TRUE(log[2].startsWith(log[2].section(u';', 0, 0) + QStringLiteral(";S2;403;")));
    EXPECT_NE(log[3].section(u';', 5), QStringLiteral("успешно"));
    EXPECT_TRUE(log[4].contains(QStringLiteral(";S4;414;")));
}

} // namespace
