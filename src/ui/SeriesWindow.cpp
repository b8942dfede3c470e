/*
 * Builds the series dialog from four parts: a hint, a read-only file field with a chooser button,
 * a start button beside a counter, and a word-wrapping list of timestamped lines. ShowRunning,
 * ShowCounts and AddLine only update these widgets, and outside code drives them.
 */
#include "ui/SeriesWindow.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

SeriesWindow::SeriesWindow(QWidget* owner)
    : QDialog(owner), fileField(new QLineEdit(this)), chooseButton(new QToolButton(this)),
      startButton(new QPushButton(this)), counter(new QLabel(this)), lines(new QListWidget(this)) {
    setWindowTitle(QStringLiteral("Серия"));
    auto* layout = new QVBoxLayout(this);
    auto* hint = new QLabel(
        QStringLiteral("Каждое подключённое устройство, ещё не записанное в этой серии, получает "
                       "все параметры файла с проверкой чтением. Отключите записанное устройство "
                       "и подключите следующее. Журнал: series.csv в рабочей папке."),
        this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("Файл настроек:"), this));
    // The user cannot type a path here; only code sets the text through setText.
    fileField->setReadOnly(true);
    fileRow->addWidget(fileField, 1);
    chooseButton->setText(QStringLiteral("..."));
    fileRow->addWidget(chooseButton);
    layout->addLayout(fileRow);
    auto* controlRow = new QHBoxLayout;
    controlRow->addWidget(startButton);
    controlRow->addWidget(counter, 1);
    layout->addLayout(controlRow);
    lines->setWordWrap(true);
    layout->addWidget(lines, 1);
    // Starts in the stopped state with zero counts, so before the first signal the button reads
    // "Начать" and the counter shows 0 and 0.
    ShowRunning(false);
    ShowCounts(0, 0);
    resize(600, 380);
}

void SeriesWindow::ShowRunning(bool running) {
    startButton->setText(running ? QStringLiteral("Остановить") : QStringLiteral("Начать"));
    // The file cannot be changed while a series runs.
    chooseButton->setEnabled(!running);
}

void SeriesWindow::ShowCounts(int done, int failed) {
    counter->setText(QStringLiteral("Записано: %1    С ошибками: %2").arg(done).arg(failed));
}

void SeriesWindow::AddLine(const QString& text) {
    // Each line is prefixed with the local time as "HH:mm:ss ", for example "14:03:07 " followed
    // by the text; the scroll keeps the newest line in view.
    lines->addItem(QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss ")) + text);
    lines->scrollToBottom();
}
