#pragma once
// SIGTERM, SIGINT and SIGHUP end the program through the main window's normal close, so the
// close query still saves "terminal.txt" and "last.set" and writes its log lines. The signal
// handler only writes a byte to a socket pair; the event loop reads it and raises requested().
// A second signal of the same kind ends the program at once, should the close hang.
// One object at a time; elsewhere than on Unix it does nothing.
#include <QObject>

class QSocketNotifier;

class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

signals:
    void requested();

private:
    void Drain();

    int readEnd = -1;
    int writeEnd = -1;
    QSocketNotifier* notifier = nullptr;
};
