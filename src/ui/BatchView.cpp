/*
 * Ties the session's batch signals to three widgets. BatchStarted resets and shows the bar and
 * disables sending, each CommandSent advances the bar, and BatchFinished or Ended hides the bar
 * and enables sending again. Each widget serves as the connection context, so a connection ends
 * when its widget is destroyed.
 */
#include "ui/BatchView.h"

#include "qtsupport/QtText.h"
#include "session/DeviceSession.h"
#include "ui/TForm1.h"
#include "ui/TerminalGroup.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

void ShowBatchProgress(DeviceSession& session, TForm1& window) {
    QLabel* status = window.Header().StatusLabel();
    QProgressBar* bar = window.Header().BatchProgressBar();
    QPushButton* send = window.Main().Terminal().SendButton();
    QObject::connect(&session, &DeviceSession::BatchStarted, status,
                     [status, bar, send](const TString& text, int progressMaximum) {
                         status->setText(ToQString(text));
                         bar->setMaximum(progressMaximum);
                         // The bar's maximum is the batch's command count as given by the session,
                         // so it fills as CommandSent arrives.
                         bar->setValue(0);
                         bar->show();
                         send->setEnabled(false);
                     });
    // Whether the bar was shown, also while the window itself is not (yet) on the screen.
    QObject::connect(&session, &DeviceSession::CommandSent, bar, [bar] {
        if (!bar->isHidden())
            bar->setValue(bar->value() + 1);
    });
    QObject::connect(
        &session, &DeviceSession::BatchFinished, status, [status, bar, send](int32_t errorCount) {
            // Zero errors shows plain "Готово"; otherwise the count is shown.
            status->setText(errorCount == 0
                                ? QStringLiteral("Готово")
                                : QStringLiteral("Готово c %1 ошибками").arg(errorCount));
            bar->hide();
            send->setEnabled(true);
        });
    QObject::connect(&session, &DeviceSession::Ended, status, [status, bar, send] {
        // A batch cut short says how far it got; the user must know the rest did not happen.
        if (bar->isHidden())
            status->clear();
        else
            status->setText(QStringLiteral("Связь с устройством потеряна: выполнено %1 из %2")
                                .arg(bar->value())
                                .arg(bar->maximum()));
        bar->hide();
        send->setEnabled(true);
    });
}
