/*
 * Implements PseudoTerminal on a POSIX pseudo-terminal pair. Open must succeed first: it creates a
 * non-blocking master and opens the slave at slavePath, which is left raw at 115200 baud with two
 * stop bits for the program under test. WaitForInput, Read, Write and CurrentSettings all work
 * through the master descriptor, and the destructor closes whichever descriptors were opened.
 */
#include "PseudoTerminal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Maps a termios speed code back to its baud rate; any code not in the table, B0 included, gives
// 0.
int BaudOf(speed_t speed) {
    struct Rate {
        speed_t code;
        int baud;
    };
    static constexpr Rate rates[] = {{B1200, 1200},     {B2400, 2400},     {B4800, 4800},
                                     {B9600, 9600},     {B19200, 19200},   {B38400, 38400},
                                     {B57600, 57600},   {B115200, 115200}, {B230400, 230400},
                                     {B460800, 460800}, {B921600, 921600}};
    for (const Rate& rate : rates)
        if (rate.code == speed)
            return rate.baud;
    return 0;
}

// CS8 and any unexpected size bits both count as 8.
int DataBitsOf(tcflag_t flags) {
    switch (flags & CSIZE) {
    case CS5:
        return 5;
    case CS6:
        return 6;
    case CS7:
        return 7;
    default:
        return 8;
    }
}

std::string Failed(const char* call) {
    return std::string(call) + ": " + std::strerror(errno);
}

} // namespace

PseudoTerminal::~PseudoTerminal() {
    if (slave >= 0)
        close(slave);
    if (master >= 0)
        close(master);
}

bool PseudoTerminal::Open(std::string& error) {
    // The master is non-blocking, so Read and Write never wait.
    master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master < 0) {
        error = Failed("posix_openpt");
        return false;
    }
    if (grantpt(master) != 0 || unlockpt(master) != 0) {
        error = Failed("grantpt/unlockpt");
        return false;
    }
    const char* name = ptsname(master);
    if (!name) {
        error = Failed("ptsname");
        return false;
    }
    slavePath = name;
    // On any failure below, the descriptors opened so far stay in the members and the destructor
    // closes them.
    slave = open(slavePath.c_str(), O_RDWR | O_NOCTTY);
    if (slave < 0) {
        error = Failed("open slave");
        return false;
    }
    termios settings{};
    if (tcgetattr(slave, &settings) != 0) {
        error = Failed("tcgetattr");
        return false;
    }
    // Raw: no echo of what the programmer writes, no line editing, no newline translation.
    cfmakeraw(&settings);
    // Two stop bits are added after cfmakeraw has set the raw mode.
    settings.c_cflag |= CSTOPB;
    cfsetspeed(&settings, B115200);
    if (tcsetattr(slave, TCSANOW, &settings) != 0) {
        error = Failed("tcsetattr");
        return false;
    }
    return true;
}

bool PseudoTerminal::WaitForInput(std::optional<uint32_t> timeoutMs,
                                  const sigset_t& signalMask) const {
    pollfd input{master, POLLIN, 0};
    timespec timeout{};
    // For example, 2500 ms becomes 2 s and 500000000 ns; with no timeout, ppoll waits
    // indefinitely.
    if (timeoutMs) {
        timeout.tv_sec = static_cast<time_t>(*timeoutMs / 1000);
        timeout.tv_nsec = static_cast<long>(*timeoutMs % 1000) * 1000000;
    }
    // Returns false on timeout, error or interruption by a signal that signalMask leaves
    // unblocked.
    return ppoll(&input, 1, timeoutMs ? &timeout : nullptr, &signalMask) > 0 &&
           (input.revents & POLLIN);
}

LineSettings PseudoTerminal::CurrentSettings() const {
    termios settings{};
    if (tcgetattr(master, &settings) != 0)
        return {};
    // On failure the settings are value-initialised and have no meaning.
    return {BaudOf(cfgetospeed(&settings)), DataBitsOf(settings.c_cflag),
            (settings.c_cflag & CSTOPB) ? 2 : 1};
}

long PseudoTerminal::Read(uint8_t* buffer, size_t size) {
    const ssize_t count = read(master, buffer, size);
    if (count >= 0)
        return count;
    // A would-block or interrupted read counts as 0 bytes, the same as end of input; other errors
    // give -1.
    return errno == EAGAIN || errno == EINTR ? 0 : -1;
}

size_t PseudoTerminal::Write(const std::vector<uint8_t>& bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = write(master, bytes.data() + written, bytes.size() - written);
        if (count > 0)
            written += static_cast<size_t>(count);
        else if (count < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    // Returns how many bytes were not written. For example, if 6 of 10 bytes go out before EAGAIN,
    // this returns 4.
    return bytes.size() - written;
}
