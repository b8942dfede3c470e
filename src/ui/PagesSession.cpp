#include "ui/PagesSession.h"

#include "session/DeviceSession.h"
#include "ui/TForm1.h"

#include <QTabWidget>
#include <QTreeWidget>

void FollowPages(DeviceSession& session, TForm1& window) {
    QTabWidget* pages = window.Pages();
    session.SetStatusPollEnabled(pages->currentIndex() == TForm1::MainTab);
    QObject::connect(pages, &QTabWidget::currentChanged, &session, [&session](int index) {
        session.SetStatusPollEnabled(index == TForm1::MainTab);
    });
    QObject::connect(&session, &DeviceSession::Ended, pages, [pages, &window] {
        pages->setTabVisible(TForm1::RadioTab, false);
        window.RadioList()->clear();
    });
    window.SetCloseHook([&session] { session.Shutdown(); });
}
