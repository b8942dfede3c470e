#pragma once
// What the program's "log.txt" in the working folder says.
#include "common/TempFolder.h"

#include <cstddef>
#include <string>

// How often the log says the line made the program send a command again.
inline size_t LoggedResends(const TempFolder& folder) {
    const std::string log = folder.ReadFile("log.txt");
    size_t count = 0;
    for (size_t at = log.find("Retry"); at != std::string::npos; at = log.find("Retry", at + 1))
        ++count;
    return count;
}
