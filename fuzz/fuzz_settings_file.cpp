// Arbitrary bytes as a settings file read into real settings pages, device-type switch included:
// no crash and no undefined behaviour, and the pages it leaves behind are written out again as
// an ASCII file that the reader takes as a well-formed settings file.
#include "PagesFuzzing.h"
#include "WidgetFuzzing.h"
#include "config/InterfaceDescription.h"
#include "config/SettingsPages.h"
#include "files/SettingsFile.h"
#include "files/SettingsWindow.h"

#include <QJsonDocument>
#include <QTabWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Every kind of control and special edit, and one number that only "Korvan K2" has.
constexpr char description[] = R"({"Structure": [{"Type": "Tab", "Caption": "T", "Content": [
    {"Type": "EditList", "Values": [0, 1], "Captions": ["a", "b"]},
    {"Type": "EditList", "Values": [2], "Special": "integer", "Limits": [0, 255], "Offset": -1,
     "Captions": ["integer"]},
    {"Type": "EditList", "Values": [3], "Special": "phone", "Captions": ["phone"]},
    {"Type": "EditList", "Values": [4], "Special": "voice", "Captions": ["voice"]},
    {"Type": "ComboList", "Values": [5], "Contents": [["list", ["x", "y", "z"], [10, 20, 30]]]},
    {"Type": "CheckList", "Values": [6], "Captions": ["check"]},
    {"Type": "CheckList", "Values": [7], "HW": ["412"], "Captions": ["K2 only"]}]}],
  "Templates": {}, "Voices": [["1.45", ["alarm", "test"]]]})";

void Require(bool condition) {
    if (!condition)
        std::abort();
}

class NoDeviceWindow : public SettingsWindow {
public:
    int SelectedDeviceType() const override { return selected; }
    void SelectDeviceTypeQuietly(int index) override { selected = index; }
    int DeviceTypeFromHardware(const TString& hardwareVersion) const override {
        const int code = hardwareVersion.ToInt();
        for (int index = 1; index <= 4; ++index)
            if (HardwareCodeOf(index).ToInt() == code)
                return index;
        return 0;
    }
    bool DeviceConnected() const override { return false; }
    bool Ask(const QString&, const QString&) override { return true; }
    void Inform(const QString&, const QString&) override {}

    int selected = 1;
};

fs::path MakeFolder() {
    const fs::path folder = MakeFuzzFolder("korvan-fuzz-set-");
    std::ofstream(folder / "Interface" / "interface.h") << description;
    return folder;
}

// The settings pages' folder, entered only while an input runs, so the fuzzer's own relative
// paths keep working.
struct FuzzFolder {
    ~FuzzFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path = MakeFolder();
};

// Made afresh for every input: an input that left pages of another type behind would leave more
// allocated than it found, and libFuzzer gives up checking each input for leaks after a thousand
// of those.
struct Pages {
    Pages() { settings.LoadInterface(1, false); }

    QWidget window;
    QTabWidget* tabs = MakeFixedPages(window);
    SimpleLog log;
    IgnoredMessages messages;
    NoDeviceWindow deviceTypes;
    SettingsPages settings{tabs, &window, log, messages, {}};
    SettingsFile file{settings, deviceTypes, messages};
};

FuzzFolder* folder = nullptr;

void CheckWrittenBack(const SettingsPages& settings) {
    const std::string text = SettingsFileText(settings.Parameters(), 0);
    for (char byte : text)
        Require(static_cast<unsigned char>(byte) < 128);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    Require(error.error == QJsonParseError::NoError && document.isArray());
    Require(document.array().size() ==
            static_cast<qsizetype>(settings.Parameters().Parameters().size()) + 1);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    folder = StartWidgetFuzzing<FuzzFolder>(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const InFuzzFolder inFolder(folder->path);
    Pages pages;
    WriteInput(folder->path / "in.set", data, size);
    pages.file.ReadSettingsFile(TString(u"in.set"), true);
    Require(pages.settings.BuiltTypeIndex() == pages.deviceTypes.selected ||
            pages.deviceTypes.selected == 0);
    CheckWrittenBack(pages.settings);
    return 0;
}
