#pragma once
// A main window stand-in for the settings pages: a window with a page control holding the two
// fixed pages, a log in a temporary working folder, recorded messages, and the pages object.
#include "common/TempFolder.h"
#include "config/MessageSink.h"
#include "config/SettingsPages.h"
#include "support/SimpleLog.h"

#include <QTabWidget>
#include <QWheelEvent>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

struct RecordedMessage {
    QString text;
    QString caption;
    QString details = {};
};

class RecordingSink : public MessageSink {
public:
    void ShowError(const QString& text, const QString& caption) override {
        messages.push_back({text, caption});
    }
    void ShowErrorWithDetails(const QString& text, const QString& caption,
                              const QString& details) override {
        messages.push_back({text, caption, details});
    }
    std::vector<RecordedMessage> messages;
};

// Like the main window: a wheel event that reaches it scrolls the generated page under the mouse.
class PagesWindow : public QWidget {
public:
    SettingsPages* settings = nullptr;

protected:
    void wheelEvent(QWheelEvent* event) override {
        const bool scrolled = settings && settings->HandleWheel(event->globalPosition().toPoint(),
                                                                event->angleDelta().y());
        event->setAccepted(scrolled);
    }
};

class PagesHarness {
public:
    // The description file is written in Windows-1251, as the program reads it.
    explicit PagesHarness(const QString& description = QString());
    ~PagesHarness();

    void WriteDescription(const QString& description) const;
    void WriteInterfaceFile(const std::string& name, const QString& text) const;
    QString LogText() const;
    QWidget* Page(int index) const { return pages->widget(index); }
    // The controls of one kind on a page, in creation order.
    template <typename T> QList<T*> Controls(int pageIndex) const {
        return Page(pageIndex)->findChildren<T*>();
    }

    TempFolder folder;
    RecordingSink sink;
    SettingsPagesHooks hooks;
    QString configVersion; // empty: no device
    int saves = 0;
    int loads = 0;
    std::vector<int32_t> unitEdits; // parameter numbers, as the leave handling reported them
    std::unique_ptr<SimpleLog> log;
    std::unique_ptr<PagesWindow> window;
    QTabWidget* pages = nullptr;
    std::unique_ptr<SettingsPages> settings;
};

// A description holding one tab with the given content list (JSON text).
QString OneTab(const QString& content, const QString& extra = QString());
