#include "config/PagesHarness.h"

#include "qtsupport/QtText.h"

#include <QLabel>

PagesHarness::PagesHarness(const QString& description) {
    log = std::make_unique<SimpleLog>();
    if (!description.isEmpty())
        WriteDescription(description);
    window = std::make_unique<PagesWindow>();
    window->resize(1017, 647);
    pages = new QTabWidget(window.get());
    pages->setGeometry(0, 148, 1017, 647 - 148);
    pages->addTab(new QLabel(QStringLiteral("main")), QStringLiteral("Главная"));
    pages->addTab(new QWidget, QStringLiteral("Радиоустройства"));
    pages->setTabVisible(1, false);
    hooks.saveLastSettings = [this] { ++saves; };
    hooks.loadLastSettings = [this] { ++loads; };
    hooks.configVersion = [this] { return ToTString(configVersion); };
    hooks.unitParameterEdited = [this](int32_t number) { unitEdits.push_back(number); };
    settings = std::make_unique<SettingsPages>(pages, window.get(), *log, sink, hooks);
    window->settings = settings.get();
    window->show();
}

PagesHarness::~PagesHarness() {
    // The window's pointer is cleared before the pages object goes. That object goes before the
    // window that parents the page control, and before the log passed to it.
    window->settings = nullptr;
    settings.reset();
    window.reset();
    log.reset();
}

void PagesHarness::WriteDescription(const QString& description) const {
    WriteInterfaceFile("interface.h", description);
}

void PagesHarness::WriteInterfaceFile(const std::string& name, const QString& text) const {
    folder.WriteFile("Interface/" + name, ToTString(text).ToNarrow());
}

QString PagesHarness::LogText() const {
    // The log is read back as code page 1251.
    return ToQString(TString(folder.ReadFile("log.txt"), 1251));
}

QString OneTab(const QString& content, const QString& extra) {
    return QStringLiteral(R"({"Structure": [{"Type": "Tab", "Caption": "T", "Content": [%1]}],
                              "Templates": {%2}, "Voices": []})")
        .arg(content, extra);
}
