#pragma once
// The wait window shown while a newly found device is being identified. It takes no input; its
// bar runs round so the user sees the program is alive.
#include <QWidget>

class QProgressBar;
class QTimer;

class TForm2 : public QWidget {
    Q_OBJECT

public:
    static constexpr int BarMaximum = 223;
    static constexpr int StepMilliseconds = 50;

    explicit TForm2(QWidget* owner);

    int Position() const;
    // One step of the bar: the timer's handler.
    void Step();

private:
    QProgressBar* bar;
    QTimer* timer;
};
