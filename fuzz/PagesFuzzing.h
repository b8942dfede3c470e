#pragma once
// What the fuzz targets over real settings pages share: a folder of their own with an
// "Interface" folder in it, the two fixed pages, and messages that go nowhere.
#include "config/MessageSink.h"

#include <QString>
#include <QTabWidget>
#include <QWidget>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class IgnoredMessages : public MessageSink {
public:
    void ShowError(const QString&, const QString&) override {}
};

// A new folder under the temporary folder, holding an empty "Interface" folder.
inline std::filesystem::path MakeFuzzFolder(const char* prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / prefix).string() + "XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    const std::filesystem::path folder(pattern);
    std::filesystem::create_directory(folder / "Interface");
    return folder;
}

// The fuzz folder is the working folder while one input runs, so that the pages find their
// "Interface" there and the fuzzer's own relative paths keep working.
class InFuzzFolder {
public:
    explicit InFuzzFolder(const std::filesystem::path& folder)
        : previous(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~InFuzzFolder() { std::filesystem::current_path(previous); }
    InFuzzFolder(const InFuzzFolder&) = delete;
    InFuzzFolder& operator=(const InFuzzFolder&) = delete;

private:
    std::filesystem::path previous;
};

// Writes one input into the fuzz folder under the name.
inline void WriteInput(const std::filesystem::path& file, const uint8_t* data, size_t size) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// The tab widget with the two fixed pages the settings pages follow.
inline QTabWidget* MakeFixedPages(QWidget& window) {
    auto* pages = new QTabWidget(&window);
    pages->addTab(new QWidget, QStringLiteral("main"));
    pages->addTab(new QWidget, QStringLiteral("radio"));
    return pages;
}
