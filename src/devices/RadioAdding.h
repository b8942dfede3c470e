#pragma once
// The device's radio adding mode: " #S63=60" starts it for 60 seconds, " #S63=0" stops it. The
// countdown goes one down per second of the port timer's beat and stops the mode at 0; it never
// counts below 0. The end of a session ends the mode here without a command.
#include <QObject>

class DeviceSession;

class RadioAdding : public QObject {
    Q_OBJECT

public:
    static constexpr int Seconds = 60;

    explicit RadioAdding(DeviceSession& session, QObject* parent = nullptr);

    bool Running() const { return running; }
    int SecondsLeft() const { return secondsLeft; }

    // Starts or stops the mode; without a session it does nothing.
    void ToggleAdding();
    // One second of the countdown.
    void SecondPassed();
    // Stops the mode on the program's side only (the device ends it by itself).
    void Abandon();

signals:
    void Changed();

private:
    void Stop();

    DeviceSession& session;
    bool running = false;
    int secondsLeft = Seconds;
};
