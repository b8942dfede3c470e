/*
 * Builds a fixed-size dialog that takes no input, centres it on its owner's screen (or the primary
 * screen without an owner), and starts a timer that calls Step every StepMilliseconds.
 */
#include "ui/TForm2.h"

#include "qtsupport/Controls.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

TForm2::TForm2(QWidget* owner) : QWidget(owner, Qt::Dialog) {
    setWindowTitle(QStringLiteral("Ожидание"));
    setFixedSize(266, 83);
    setEnabled(false);
    Controls::ValueLabel(this, QStringLiteral("Устройство подключено. Инициализация..."),
                         QRect(16, 18, 234, 16));
    bar = Controls::ProgressBar(this, QRect(16, 44, 234, 17), BarMaximum);
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    move(screen->availableGeometry().center() - rect().center());

    timer = new QTimer(this);
    timer->setInterval(StepMilliseconds);
    connect(timer, &QTimer::timeout, this, &TForm2::Step);
    timer->start();
}

int TForm2::Position() const {
    return bar->value();
}

void TForm2::Step() {
    const int next = bar->value() + 1;
    // With BarMaximum 223, a value of 222 steps to 223, which is set as 0, so the bar wraps round
    // before it fills.
    bar->setValue(next >= BarMaximum ? 0 : next);
}
