#pragma once
// The simulator's end of the serial line: a pseudo-terminal master whose slave the programmer
// opens as its port. The line settings the programmer makes on the slave are read back here.
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct LineSettings {
    int baud = 0;
    int dataBits = 0;
    int stopBits = 0;
    bool operator==(const LineSettings&) const = default;
};

class PseudoTerminal {
public:
    PseudoTerminal() = default;
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // Creates the pair in raw mode; on failure returns false with the reason in error.
    bool Open(std::string& error);
    const std::string& SlavePath() const { return slavePath; }

    // Sleeps until the programmer has written something (true), the time is up or a signal that
    // signalMask leaves unblocked arrives (false). No timeout: waits for input or a signal only.
    bool WaitForInput(std::optional<uint32_t> timeoutMs, const sigset_t& signalMask) const;
    LineSettings CurrentSettings() const;
    // Reads what the programmer wrote; returns 0 when nothing waits, -1 on an error.
    long Read(uint8_t* buffer, size_t size);
    // Writes without blocking; returns how many bytes did not fit and were dropped.
    size_t Write(const std::vector<uint8_t>& bytes);

private:
    int master = -1;
    // Held open so the line does not hang up while the programmer closes and reopens its port.
    int slave = -1;
    std::string slavePath;
};
