// The real programmer's command line against korvan-sim on a pseudo-terminal with the simulator's
// line faults: what arrives, what the device keeps and what the program says must be exactly what
// a fault-free line gives.
#include "ProgramLog.h"
#include "common/TempFolder.h"
#include "rig/BenchRig.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <string>

namespace {

// A K1: its configuration is the smallest, so a read or write takes a few seconds.
const QStringList K1{QStringLiteral("--hw"), QStringLiteral("406")};

class CommandLineFaults : public testing::Test {
protected:
    void SetUp() override { folder.CopyShippedData(); }

    // Runs "programmer --port <simulator> <job...>" in the temporary folder until it exits.
    int RunProgrammer(const Simulator& simulator, const QStringList& job) {
        QProcess programmer;
        programmer.setWorkingDirectory(QString::fromStdString(folder.Path().string()));
        programmer.start(QStringLiteral(KORVAN_BINARY_DIR "/programmer"),
                         QStringList{QStringLiteral("--port"), simulator.Path(),
                                     QStringLiteral("--wait"), QStringLiteral("10")} +
                             job);
        EXPECT_TRUE(programmer.waitForFinished(120000));
        said = QString::fromLocal8Bit(programmer.readAllStandardOutput());
        return programmer.exitCode();
    }

    int Read(const QStringList& faults, const char* file) {
        Simulator simulator(K1 + faults);
        EXPECT_FALSE(simulator.Path().isEmpty());
        return RunProgrammer(simulator, {QStringLiteral("--read"), QLatin1String(file)});
    }

    // The commands the device received more than once, from the simulator's traffic log.
    static QStringList ReceivedAgain(const QString& trafficLog) {
        QStringList seen;
        QStringList again;
        for (const QString& line : trafficLog.split(u'\n')) {
            if (!line.startsWith(QStringLiteral("<-- \"")))
                continue;
            if (seen.contains(line))
                again.append(line.mid(4));
            seen.append(line);
        }
        return again;
    }

    TempFolder folder;
    QString said;
};

TEST_F(CommandLineFaults, NoiseAndCorruptedFramesLeaveTheReadExact) {
    ASSERT_EQ(Read({}, "clean.set"), 0) << said.toStdString();
    ASSERT_EQ(LoggedResends(folder), 0u);
    ASSERT_EQ(
        Read({QStringLiteral("--noise"), QStringLiteral("--corrupt-every"), QStringLiteral("60")},
             "faulty.set"),
        0)
        << said.toStdString();
    // The read takes fewer than 120 frames, so the 60th is the only one damaged: its command
    // goes out once more and is answered, and nothing counts as unanswered.
    EXPECT_EQ(LoggedResends(folder), 1u);
    EXPECT_EQ(folder.ReadFile("faulty.set"), folder.ReadFile("clean.set"));
}

// Each command's reply is one frame: the 150th is lost, so one command goes out again and is
// answered; every parameter is written and confirmed as on a clean line.
TEST_F(CommandLineFaults, ADroppedReplyDuringAWriteIsSentAgain) {
    const QString trafficLog = QString::fromStdString((folder / "traffic.txt").string());
    Simulator simulator(K1 + QStringList{QStringLiteral("--drop-every"), QStringLiteral("150")},
                        trafficLog);
    ASSERT_FALSE(simulator.Path().isEmpty());
    ASSERT_EQ(
        RunProgrammer(simulator, {QStringLiteral("--write"), QStringLiteral("Configs/406.set")}), 0)
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Записано параметров: 91, все подтверждены.")))
        << said.toStdString();
    EXPECT_EQ(LoggedResends(folder), 1u);
    const QStringList again = ReceivedAgain(simulator.StopAndReadLog());
    ASSERT_EQ(again.size(), 1) << again.join(u' ').toStdString();
    EXPECT_TRUE(again[0].startsWith(QStringLiteral("\" #P"))) << again[0].toStdString();
}

} // namespace
