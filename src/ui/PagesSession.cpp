/*
 * Sets the status poll once for the page shown now and again on each tab change, and makes closing
 * the window shut the session down.
 */
#include "ui/PagesSession.h"

#include "session/DeviceSession.h"
#include "ui/TForm1.h"

#include <QTabWidget>

void FollowPages(DeviceSession& session, TForm1& window) {
    QTabWidget* pages = window.Pages();
    session.SetStatusPollEnabled(pages->currentIndex() == TForm1::MainTab);
    QObject::connect(pages, &QTabWidget::currentChanged, &session, [&session](int index) {
        session.SetStatusPollEnabled(index == TForm1::MainTab);
    });
    window.SetCloseHook([&session] { session.Shutdown(); });
}
