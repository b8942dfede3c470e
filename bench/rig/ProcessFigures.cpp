#include "ProcessFigures.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string ProcFile(int64_t pid, const char* name) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/" + name);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A "Name:   value kB" line of /proc/<pid>/status, in MiB.
std::optional<double> StatusMiB(const std::string& status, const std::string& name) {
    const size_t at = status.find(name + ":");
    if (at == std::string::npos)
        return std::nullopt;
    return std::stod(status.substr(at + name.size() + 1)) / 1024;
}

} // namespace

// utime and stime are the 14th and 15th fields of /proc/<pid>/stat; the name in the second field
// may hold blanks, so the count starts after its closing parenthesis (the 3rd field is next).
std::optional<double> ProcessorSeconds(int64_t pid) {
    const std::string stat = ProcFile(pid, "stat");
    const size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos)
        return std::nullopt;
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string skipped;
    for (int field = 3; field < 14; ++field)
        fields >> skipped;
    long long userTicks = 0;
    long long systemTicks = 0;
    if (!(fields >> userTicks >> systemTicks))
        return std::nullopt;
    return static_cast<double>(userTicks + systemTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::optional<ResidentMemory> MemoryOf(int64_t pid) {
    const std::string status = ProcFile(pid, "status");
    const std::optional<double> current = StatusMiB(status, "VmRSS");
    const std::optional<double> peak = StatusMiB(status, "VmHWM");
    if (!current || !peak)
        return std::nullopt;
    return ResidentMemory{*current, *peak};
}
