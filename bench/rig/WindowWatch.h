#pragma once
// The top-level windows the X server of DISPLAY maps, seen from outside the program that owns
// them: when each was mapped, its process (_NET_WM_PID) and its title (_NET_WM_NAME). The bench
// learns of a map as soon as the server reports it, since the connection's socket wakes the event
// loop.
#include <QSocketNotifier>
#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct xcb_connection_t;

struct MappedWindow {
    uint32_t window;
    std::chrono::steady_clock::time_point mappedAt;
};

class WindowWatch {
public:
    WindowWatch();
    ~WindowWatch();
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    // False when there is no display to watch.
    bool Connected() const { return connection != nullptr; }

    // Runs the event loop until a window of the process whose title starts with titleStart is
    // mapped; nothing when the time is up.
    std::optional<MappedWindow> WaitForWindow(int64_t pid, const QString& titleStart,
                                              int timeoutMs);
    // Once the window has the keyboard focus, presses and releases Return in it, as a user at
    // its keyboard would; false when it did not get the focus in time.
    bool PressReturn(uint32_t window, int timeoutMs);

private:
    struct Seen {
        MappedWindow mapped;
        int64_t pid;
        QString title;
    };

    void ReadEvents();
    uint32_t Atom(const char* name) const;
    int64_t PidOf(uint32_t window) const;
    QString TitleOf(uint32_t window) const;
    uint32_t FocusWindow() const;
    uint8_t ReturnKeycode() const;

    xcb_connection_t* connection = nullptr;
    uint32_t root = 0;
    uint32_t pidAtom = 0;
    uint32_t nameAtom = 0;
    uint32_t utf8Atom = 0;
    std::unique_ptr<QSocketNotifier> notifier;
    std::vector<Seen> seen;
};
