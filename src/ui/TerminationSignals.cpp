/*
 * On Unix, turns termination signals into a Qt signal. The constructor opens a non-blocking socket
 * pair and installs a handler that writes one byte to it. A notifier on the other end drains the
 * bytes in the event loop and emits requested(). The destructor restores the default handling
 * before it closes the sockets.
 */
#include "ui/TerminationSignals.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::array handledSignals{SIGTERM, SIGINT, SIGHUP};
// The handler finds the write end through this global, since a signal handler cannot reach the
// object.
volatile std::sig_atomic_t signalWriteEnd = -1;

// Async-signal-safe: one write to a non-blocking socket, errno left as it was.
void OnTerminationSignal(int) {
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalWriteEnd, &byte, 1);
    errno = savedErrno;
}

void SetHandler(void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    for (int signal : handledSignals)
        sigaction(signal, &action, nullptr);
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0)
        return; // the signals keep their default: the program ends at once
    readEnd = ends[0];
    writeEnd = ends[1];
    notifier = new QSocketNotifier(readEnd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &TerminationSignals::Drain);
    signalWriteEnd = writeEnd;
    // SA_RESETHAND restores the default action once the handler has been entered, which is how a
    // repeated signal ends the program; SA_RESTART resumes interrupted system calls.
    SetHandler(OnTerminationSignal, SA_RESTART | SA_RESETHAND);
}

TerminationSignals::~TerminationSignals() {
    if (readEnd < 0)
        return;
    SetHandler(SIG_DFL, 0);
    signalWriteEnd = -1;
    delete notifier;
    ::close(readEnd);
    ::close(writeEnd);
}

void TerminationSignals::Drain() {
    char bytes[64];
    // Reads until the non-blocking socket is empty, so several signals that arrive before the
    // event loop runs give one requested().
    while (::read(readEnd, bytes, sizeof bytes) > 0) {
    }
    emit requested();
}

#else

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {}
TerminationSignals::~TerminationSignals() = default;
void TerminationSignals::Drain() {}

#endif
