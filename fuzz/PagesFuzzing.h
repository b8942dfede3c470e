#pragma once
// What the fuzz targets over real settings pages share: a folder of their own with an
// "Interface" folder in it, the two fixed pages, and messages that go nowhere.
#include "config/MessageSink.h"

#include <QString>
#include <QTabWidget>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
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

// The tab widget with the two fixed pages the settings pages follow.
inline QTabWidget* MakeFixedPages(QWidget& window) {
    auto* pages = new QTabWidget(&window);
    pages->addTab(new QWidget, QStringLiteral("main"));
    pages->addTab(new QWidget, QStringLiteral("radio"));
    return pages;
}
