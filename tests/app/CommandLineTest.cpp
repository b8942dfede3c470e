// The command line's jobs against the device model on an in-memory line with the manual clock,
// through the same headless program that "programmer --read/--write/--firmware" runs; the options
// table; and the real program against korvan-sim on a pseudo-terminal for its output and exit code.
#include "common/TempFolder.h"
#include "files/SettingsFile.h"
#include "jobs/CommandLineOptions.h"
#include "jobs/HeadlessDevice.h"
#include "qtsupport/QtText.h"
#include "session/ModelLine.h"
#include "support/SimpleLog.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <optional>

namespace {

class CommandLineJob : public testing::Test {
protected:
    // Runs the job on a device of the given options until it exits (or ten minutes of model
    // time pass); returns the exit code.
    int Run(JobRequest request, DeviceOptions options = K4()) {
        // Emplacing a new line replaces the previous model, so each Run starts on a fresh device.
        // `silent` is copied from the fixture field here, so a test must set it before calling
        // Run.
        line.emplace(std::move(options));
        line->silent = silent;
        log.emplace();
        // The headless device is built over this run's enumerator, opener, pacer and log. TearDown
        // therefore resets the device before the log, the reverse of the order they are built in.
        device.emplace(line->enumerator, line->Opener(), line->pacer, *log);
        // Each piece of text the run reports becomes its own entry in `output`. Output() joins the
        // entries with newlines, while `output.contains` matches one whole entry.
        CommandLineRun run(*device, line->clock, std::move(request),
                           [this](const QString& text) { output.append(text); });
        std::optional<int> code;
        // The Exited handler only records the code; the waiting loop below polls `code` to know
        // when to stop.
        QObject::connect(&run, &CommandLineRun::Exited, [&](int exitCode) { code = exitCode; });
        run.Start();
        // Advances the model in 100 ms steps until the run exits, for at most 600000 ms: ten
        // minutes, or 6000 steps.
        for (uint32_t waited = 0; !code && waited < 600000; waited += 100)
            line->RunPortTimer(device->Timer(), 100);
        // A run that never exits returns -1, which matches no expected exit code, so such a run
        // fails its test instead of hanging.
        return code.value_or(-1);
    }

    // A K4 is the device with hardware version 414; every other option keeps its default.
    static DeviceOptions K4() {
        DeviceOptions options;
        options.hardwareVersion = 414;
        return options;
    }
    // Builds an absolute path inside the temporary folder whether or not the file exists, so the
    // absent-file cases get a path too.
    static TString PathOf(const TempFolder& folder, const char* name) {
        return ToTString(QString::fromStdString((folder / name).string()));
    }
    QString Output() const { return output.join(u'\n'); }
    // Counts only parameter writes. A command counts when it starts with " #P" and contains '='.
    // For example, " #P12=5" counts, while the read-back " #P12?" does not.
    size_t WriteLines() const {
        size_t count = 0;
        for (const std::u16string& command : line->Commands())
            count += command.starts_with(u" #P") && command.find(u'=') != std::u16string::npos;
        return count;
    }

    // Each test gets its own folder. SetUp copies the shipped data into it, which provides the
    // Configs/414.set that the write tests send.
    TempFolder folder;
    bool silent = false;
    std::optional<ModelLine> line;
    std::optional<SimpleLog> log;
    std::optional<HeadlessDevice> device;
    QStringList output;

    void SetUp() override { folder.CopyShippedData(); }
    void TearDown() override {
        device.reset();
        log.reset();
    }
};

TEST_F(CommandLineJob, ReadWritesTheFileAsTheWindowWould) {
    // The read job stores the device's values in read.set; the wait of 30 is the seconds allowed
    // for finding the device.
    ASSERT_EQ(Run({JobRequest::Kind::Read, PathOf(folder, "read.set"), 30}), 0)
        << Output().toStdString();
    const ParameterModel& model = device->Pages().Parameters();
    // The saved bytes must equal SettingsFileText of the pages after the read, for type 414.
    EXPECT_EQ(folder.ReadFile("read.set"), SettingsFileText(model, 414))
        << "the bytes of «Записать в файл»";
    EXPECT_TRUE(Output().contains(QStringLiteral("Korvan K4"))) << Output().toStdString();
    EXPECT_TRUE(Output().contains(QStringLiteral("860000000000001")));
    // A value that came from the device is not marked for writing.
    for (const auto& [number, parameter] : model.Parameters())
        EXPECT_FALSE(parameter.modified) << number << " was read from the device";
}

TEST_F(CommandLineJob, WriteSendsEveryParameterOfTheFileAndVerifiesIt) {
    ASSERT_EQ(Run({JobRequest::Kind::Write, PathOf(folder, "Configs/414.set"), 30}), 0)
        << Output().toStdString();
    // The number of parameters is taken from the pages after the run, so the test follows whatever
    // Configs/414.set puts there.
    const size_t parameters = device->Pages().Parameters().Parameters().size();
    EXPECT_EQ(WriteLines(), parameters);
    size_t readBacks = 0;
    // Read-backs are counted as commands starting with " #P" and ending with '?'. Each parameter
    // must have exactly one, beside its one write.
    for (const std::u16string& command : line->Commands())
        readBacks += command.starts_with(u" #P") && command.ends_with(u"?");
    EXPECT_EQ(readBacks, parameters) << "each one read back after the write";
    EXPECT_TRUE(Output().contains(QStringLiteral("все подтверждены"))) << Output().toStdString();
    // Uses the list's `contains`, so "  50 %" must be one whole progress entry, not a substring of
    // some other text.
    EXPECT_TRUE(output.contains(QStringLiteral("  50 %"))) << "the batch's progress";
}

TEST_F(CommandLineJob, FirmwareGoesToTheBootLoader) {
    // Fills 1000 bytes with a value computed from the index (at*7+3, kept in a char). Byte 0 is 3
    // and byte 1 is 10. The file is therefore neither empty nor hexadecimal text.
    std::string firmware(1000, '\0');
    for (size_t at = 0; at < firmware.size(); ++at)
        firmware[at] = static_cast<char>(at * 7 + 3);
    folder.WriteFile("firmware.enc", firmware);
    ASSERT_EQ(Run({JobRequest::Kind::Firmware, PathOf(folder, "firmware.enc"), 30}), 0)
        << Output().toStdString();
    // Exactly one upload must have completed on the model.
    EXPECT_EQ(line->model.CompletedUploads(), 1);
    EXPECT_TRUE(Output().contains(QStringLiteral("Прошивка завершена успешно")));
}

// Each failure ends with its exit code and a line that says why; nothing is written to a device
// for a file it cannot take.
TEST_F(CommandLineJob, FailuresAndTheirExitCodes) {
    // The failure inputs: a file for hardware 406, a JSON array cut off after its first element,
    // an empty firmware file, and firmware given as lines of hexadecimal text.
    folder.WriteFile("k1.set", "[{\"HW\" : 406}, {\"Value\" : 0, \"Edit\" : \"x\"}]");
    folder.WriteFile("broken.set", "[{\"HW\" : 414},");
    folder.WriteFile("firmware.enc", "");
    folder.WriteFile("hex.enc", "0A1B2C3D4E5F\n0A1B2C3D4E5F\n");
    // Same K4, with `stopAfterCommands` set to 20; the "device stops answering" case uses these
    // options.
    DeviceOptions stops = K4();
    stops.stopAfterCommands = 20;
    struct Case {
        const char* name;
        JobRequest request;
        DeviceOptions options;
        bool silentDevice;
        int code;
        QString said;
    };
    // Every exit code 2 case concerns the file or the path. Code 1 is used for a device that is
    // never found (a 3 s wait, with a silent line) and for writes left unconfirmed.
    const Case cases[] = {
        {"another type",
         {JobRequest::Kind::Write, PathOf(folder, "k1.set"), 30},
         K4(),
         false,
         2,
         QStringLiteral("«Korvan K1»")},
        {"malformed",
         {JobRequest::Kind::Write, PathOf(folder, "broken.set"), 30},
         K4(),
         false,
         2,
         QStringLiteral("Файл имеет некорректный формат")},
        {"absent",
         {JobRequest::Kind::Write, PathOf(folder, "none.set"), 30},
         K4(),
         false,
         2,
         QStringLiteral("не найден")},
        {"empty firmware",
         {JobRequest::Kind::Firmware, PathOf(folder, "firmware.enc"), 30},
         K4(),
         false,
         2,
         QStringLiteral("не найден или пуст")},
        {"hexadecimal text for a device that takes bytes",
         {JobRequest::Kind::Firmware, PathOf(folder, "hex.enc"), 30},
         K4(),
         false,
         2,
         QStringLiteral("шестнадцатеричный текст")},
        {"no folder",
         {JobRequest::Kind::Read, PathOf(folder, "no/such/read.set"), 30},
         K4(),
         false,
         2,
         QStringLiteral("не существует")},
        {"no device",
         {JobRequest::Kind::Read, PathOf(folder, "read.set"), 3},
         K4(),
         true,
         1,
         QStringLiteral("Устройство не найдено за 3 с")},
        {"device stops answering",
         {JobRequest::Kind::Write, PathOf(folder, "Configs/414.set"), 30},
         stops,
         false,
         1,
         QStringLiteral("не подтверждены")},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        output.clear();
        // `silent` must be set before Run, because Run copies it into the new line.
        silent = testCase.silentDevice;
        EXPECT_EQ(Run(testCase.request, testCase.options), testCase.code);
        EXPECT_TRUE(Output().contains(testCase.said)) << Output().toStdString();
        // For file errors, WriteLines counts over the line of this Run, so it proves that no
        // parameter write reached the device.
        if (testCase.code == 2) {
            EXPECT_EQ(WriteLines(), 0u);
        }
        // Resets the device and log of this case before the next Run rebuilds them. gtest's own
        // TearDown at the end then resets optionals that are already empty, which does nothing.
        TearDown();
    }
}

TEST(CommandLineOptions, EachFormAndItsMistakes) {
    // Prepends "programmer" so that the list looks like a full argv, with the program name first.
    const auto parse = [](QStringList arguments) {
        arguments.prepend(QStringLiteral("programmer"));
        return ParseCommandLine(arguments);
    };
    // With only --port, the program opens its window, reports no error and keeps the port list.
    const CommandLine window = parse({QStringLiteral("--port"), QStringLiteral("/dev/pts/7")});
    EXPECT_FALSE(window.withoutWindow);
    EXPECT_TRUE(window.error.isEmpty());
    EXPECT_EQ(window.ports, QStringList{QStringLiteral("/dev/pts/7")});

    const CommandLine write = parse({QStringLiteral("--write"), QStringLiteral("a.set"),
                                     QStringLiteral("--wait"), QStringLiteral("5")});
    ASSERT_TRUE(write.job);
    EXPECT_EQ(write.job->kind, JobRequest::Kind::Write);
    EXPECT_EQ(ToQString(write.job->path), "a.set");
    EXPECT_EQ(write.job->waitSeconds, 5);
    // Without --wait, the wait defaults to 30 seconds.
    EXPECT_EQ(parse({QStringLiteral("--read"), QStringLiteral("a.set")}).job->waitSeconds, 30);

    const CommandLine help = parse({QStringLiteral("--help")});
    EXPECT_TRUE(help.help);
    for (const char* option : {"--read", "--write", "--firmware", "--port", "--wait", "--help"})
        EXPECT_TRUE(help.helpText.contains(QLatin1String(option))) << option;
    // The help text must not carry the "<executable_name>" placeholder.
    EXPECT_FALSE(help.helpText.contains(QStringLiteral("<executable_name>")));

    // The mistakes are: two different jobs, the same job twice, a zero wait, a wait that is not a
    // number, a wait without a job, a job without a path, an unknown option, and a bare argument.
    const QStringList mistakes[] = {
        {QStringLiteral("--read"), QStringLiteral("a"), QStringLiteral("--write"),
         QStringLiteral("b")},
        {QStringLiteral("--read"), QStringLiteral("a"), QStringLiteral("--read"),
         QStringLiteral("b")},
        {QStringLiteral("--read"), QStringLiteral("a"), QStringLiteral("--wait"),
         QStringLiteral("0")},
        {QStringLiteral("--read"), QStringLiteral("a"), QStringLiteral("--wait"),
         QStringLiteral("x")},
        {QStringLiteral("--wait"), QStringLiteral("5")},
        {QStringLiteral("--read")},
        {QStringLiteral("--bogus")},
        {QStringLiteral("file.set")},
    };
    for (const QStringList& arguments : mistakes) {
        const CommandLine command = parse(arguments);
        EXPECT_FALSE(command.error.isEmpty()) << arguments.join(u' ').toStdString();
        // withoutWindow must be true exactly for the cases whose joined text contains "--read":
        // the first four and the one with "--read" alone.
        EXPECT_EQ(command.withoutWindow, arguments.join(u' ').contains(QStringLiteral("--read")))
            << "a mistake with a job says so without a window";
    }
}

// The real program reads a simulated K4 on a pseudo-terminal: its output and exit code.
TEST(CommandLineProgram, ReadsTheSimulatorIntoAFile) {
    TempFolder folder;
    folder.CopyShippedData();
    QProcess simulator;
    // The simulator runs as a separate process for hardware 414. Its first output line names the
    // pseudo-terminal, as "port: <path>".
    simulator.start(QStringLiteral(KORVAN_BINARY_DIR "/korvan-sim"),
                    {QStringLiteral("--hw"), QStringLiteral("414")});
    // Waits up to 10 s for that first line; the regular expression then strips the "port: " prefix
    // to leave the path.
    ASSERT_TRUE(simulator.waitForReadyRead(10000));
    const QString port =
        QString::fromUtf8(simulator.readLine()).trimmed().remove(QRegularExpression("^port: "));
    QProcess programmer;
    // The programmer runs in the temporary folder, so the relative "read.set" is created there.
    programmer.setWorkingDirectory(QString::fromStdString(folder.Path().string()));
    programmer.start(QStringLiteral(KORVAN_BINARY_DIR "/programmer"),
                     {QStringLiteral("--port"), port, QStringLiteral("--read"),
                      QStringLiteral("read.set"), QStringLiteral("--wait"), QStringLiteral("20")});
    // Allows 60 s in real time, which is more than the 20 s wait given for finding the device.
    ASSERT_TRUE(programmer.waitForFinished(60000));
    const QString said = QString::fromLocal8Bit(programmer.readAllStandardOutput());
    EXPECT_EQ(programmer.exitCode(), 0) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Korvan K4"))) << said.toStdString();
    EXPECT_TRUE(said.trimmed().endsWith(QStringLiteral("Готово.")));
    // Calling `rfind` with position 0 only tests a prefix. The file must begin with the array, its
    // first object and the HW entry 414, laid out with newlines and tabs.
    EXPECT_EQ(folder.ReadFile("read.set").rfind("[\n\t{\n\t\t\"HW\" : 414", 0), 0u);
    // The simulator does not exit by itself. It is killed, and then waited for so the process is
    // reaped before the QProcess is destroyed.
    simulator.kill();
    simulator.waitForFinished();
}

} // namespace
