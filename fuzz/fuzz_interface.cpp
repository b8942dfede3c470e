// Arbitrary bytes as the interface description, built into real settings pages for each device
// type in turn: no crash and no undefined behaviour, and every parameter the pages registered is
// bound to a control of theirs.
#include "PagesFuzzing.h"
#include "WidgetFuzzing.h"
#include "config/SettingsPages.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr int deviceTypes = 4;

void Require(bool condition) {
    if (!condition)
        std::abort();
}

struct Fixture {
    ~Fixture() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    fs::path folder = MakeFuzzFolder("korvan-fuzz-interface-");
    QWidget window;
    QTabWidget* pages = MakeFixedPages(window);
    SimpleLog log;
    IgnoredMessages messages;
    SettingsPages settings{pages, &window, log, messages, {}};
    int nextType = 1;
};

Fixture* fixture = nullptr;

void CheckBindings() {
    for (const auto& [number, parameter] : fixture->settings.Parameters().Parameters())
        Require(parameter.control != nullptr && fixture->pages->isAncestorOf(parameter.control));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fixture = StartWidgetFuzzing<Fixture>(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const InFuzzFolder inFolder(fixture->folder);
    WriteInput(fixture->folder / "Interface" / "interface.h", data, size);
    fixture->settings.LoadInterface(fixture->nextType, false);
    fixture->nextType = fixture->nextType % deviceTypes + 1;
    CheckBindings();
    return 0;
}
