#pragma once
// The window of the series mode: the settings file, start and stop, the counter of devices done
// and failed, and one line per device.
#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

class SeriesWindow : public QDialog {
    Q_OBJECT

public:
    explicit SeriesWindow(QWidget* owner);

    QLineEdit* FileField() const { return fileField; }
    QToolButton* ChooseButton() const { return chooseButton; }
    QPushButton* StartButton() const { return startButton; }
    QLabel* Counter() const { return counter; }
    QListWidget* Lines() const { return lines; }

    void ShowRunning(bool running);
    void ShowCounts(int done, int failed);
    void AddLine(const QString& text);

private:
    QLineEdit* fileField;
    QToolButton* chooseButton;
    QPushButton* startButton;
    QLabel* counter;
    QListWidget* lines;
};
