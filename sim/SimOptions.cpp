/*
 * Turns the simulator's command line into SimSettings: options are declared on a
 * QCommandLineParser, parsed, then copied into the device options, and an option left out keeps
 * the field's default. The numeric options come from one NumberOption table, so declaring and
 * reading them loop over the same entries, and each value is range-checked and scaled as it is
 * read. The first bad value stops parsing and returns false with a message in error.
 */
#include "SimOptions.h"

#include <QCommandLineParser>

namespace {

// A numeric option: its name without dashes, its help text, the field it fills, and the multiplier
// applied to the number given (1000 turns the seconds of --unplug-after into milliseconds).
struct NumberOption {
    const char* name;
    const char* help;
    int* target;
    int scale;
};

// An absent option leaves the target untouched, so the field keeps its default.
bool ReadNumber(const QCommandLineParser& parser, const NumberOption& option, QString& error) {
    if (!parser.isSet(option.name))
        return true;
    bool ok = false;
    const int value = parser.value(option.name).toInt(&ok);
    // toInt fails on text such as "abc". The bound INT32_MAX / scale keeps value * scale inside
    // int: with scale 1000 the largest accepted value is 2147483.
    if (!ok || value < 0 || value > INT32_MAX / option.scale) {
        error = QStringLiteral("--%1 needs a non-negative number, not \"%2\"")
                    .arg(QLatin1String(option.name), parser.value(option.name));
        return false;
    }
    *option.target = value * option.scale;
    return true;
}

// Out of the box the programmer's radio tab has something to show.
constexpr int DefaultRadioReportMs = 3000;
constexpr int DefaultRadioInvalidEvery = 10;

} // namespace

bool ParseSimArguments(const QStringList& arguments, SimSettings& settings, QString& error) {
    DeviceOptions& device = settings.device;
    // These two defaults are set before reading because ReadNumber only writes options that are
    // given. A given 0 still overrides them and silences the reports or the broken messages.
    device.radioReportEveryMs = DefaultRadioReportMs;
    device.radioInvalidEvery = DefaultRadioInvalidEvery;
    // This table drives both the option declarations and the reading loop, so one new entry is
    // enough for a new numeric option.
    const NumberOption numbers[] = {
        {"hw",
         "Hardware version in the version line (default 401). It picks the boot loader: below "
         "100 boot prompt and records, 100-299 file request then \"D\" blocks, 300-400 \"D\" "
         "blocks, above 400 \"6\"/\"8\" blocks.",
         &device.hardwareVersion, 1},
        {"stop-after", "Stop answering after this many commands.", &device.stopAfterCommands, 1},
        {"drop-every", "Drop every Nth frame the device sends.", &device.dropEveryNthReply, 1},
        {"corrupt-every", "Damage the checksum of every Nth frame sent.",
         &device.corruptEveryNthFrame, 1},
        {"unplug-after", "Close the line and exit after this many seconds.", &device.unplugAfterMs,
         1000},
        {"radio-every", "Send the next --radio-line every this many milliseconds.",
         &device.radioEveryMs, 1},
        {"radio-interval",
         "Each built-in radio peripheral (a remote, an alarm module, a thermometer, and those the "
         "adding mode brings) reports once per this many milliseconds, in turn (default 3000; "
         "0: silent).",
         &device.radioReportEveryMs, 1},
        {"radio-invalid-every",
         "Every Nth report of the built-in peripherals is a broken message: a 0 code or a value "
         "cut short, in turn (default 10; 0: never).",
         &device.radioInvalidEvery, 1},
        {"reject-piece",
         "Boot loader: reject the Nth record or block of an upload, counting from 1 (a framed "
         "block's number is its offset / 64 + 1); once unless --reject-always.",
         &device.rejectPiece, 1},
        {"negative-offset",
         "Boot loader above hardware 400: the rejection's \"7\" answer names this offset.",
         &device.negativeOffset, 1},
        {"capacity", "Boot loader below hardware 100: profile capacity in bytes (default 1048576).",
         &device.capacityBytes, 1},
        {"busy",
         "Boot loader below hardware 100: report busy (0x03) this many milliseconds after a "
         "profile or sound set.",
         &device.busyMs, 1},
    };

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Simulated Korvan device on a pseudo-terminal. Prints \"port: <path>\" "
                       "first; pass that path to the programmer's --port."));
    parser.addHelpOption();
    // Every numeric option shows its value as "n" in the help text.
    for (const NumberOption& option : numbers)
        parser.addOption(
            {QLatin1String(option.name), QLatin1String(option.help), QStringLiteral("n")});
    parser.addOptions({
        {"config-version", "Configuration version in the version line (default 1.58).", "version"},
        {"serial", "Serial number, status register 54.", "text"},
        {"baud", "Answer only frames written at this rate: 9600 or 115200 (default: any).", "rate"},
        {"noise", "Send junk bytes before every frame."},
        {"reject-always", "Reject the --reject-piece at every send."},
        {"boot-silent", "The boot loader answers nothing."},
        {"radio-line", "A \"#R\" line of a radio peripheral (repeatable).", "text"},
        {"radio-delete-fails",
         "Answer radio device deletions (\" #S64=<n>\") with the result 1, \"<n> 1\", and keep "
         "the device."},
        // --params is the earlier name, kept for existing scripts.
        {{"store", "params"},
         "Parameter store: loaded at start if the file exists, saved (temporary file, then "
         "rename) after every parameter write and at exit, so the device keeps its "
         "configuration between runs.",
         "file"},
    });
    // parse, unlike process, does not exit on an unknown option or a missing value; the parser's
    // message is returned in error instead.
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return false;
    }
    // showHelp prints the options and ends the process with status 0, so nothing after it runs.
    if (parser.isSet("help"))
        parser.showHelp(0);
    if (!parser.positionalArguments().isEmpty()) {
        error = QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments()[0]);
        return false;
    }
    // Reading stops at the first bad number; fields of the options read before it are already
    // written.
    for (const NumberOption& option : numbers)
        if (!ReadNumber(parser, option, error))
            return false;

    if (parser.isSet("baud")) {
        // toInt gives 0 for text that is not a number, and 0 fails the 9600/115200 test below, so
        // bad text is rejected as well.
        device.answerBaud = parser.value("baud").toInt();
        if (device.answerBaud != 9600 && device.answerBaud != 115200) {
            error = QStringLiteral("--baud must be 9600 or 115200");
            return false;
        }
    }
    if (parser.isSet("config-version"))
        device.configVersion = parser.value("config-version").toStdU16String();
    if (parser.isSet("serial"))
        device.serialNumber = parser.value("serial").toStdU16String();
    // The flags are assigned whether or not they were given, so each is false when absent.
    device.noiseBetweenFrames = parser.isSet("noise");
    device.rejectAlways = parser.isSet("reject-always");
    device.bootSilent = parser.isSet("boot-silent");
    device.radioDeletionFails = parser.isSet("radio-delete-fails");
    // Each --radio-line given is appended in command-line order.
    for (const QString& line : parser.values("radio-line"))
        device.radioLines.push_back(line.toStdU16String());
    // An unset option yields an empty string, which means no parameter file. Either name, --store
    // or --params, fills this value.
    settings.parameterFile = parser.value("store");
    return true;
}
