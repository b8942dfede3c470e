#pragma once
// Every log of the process writes to the file the first one opens. Opening that first log on the
// null device keeps log.txt out of the fuzzer's working folder and keeps it from growing, while
// the entries are still formatted as in the program.
#include "support/SimpleLog.h"

#include <cstdlib>
#include <filesystem>
#include <string>

inline void SendLogsToNullDevice() {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "korvan-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    const fs::path folder(pattern);
    const fs::path workingFolder = fs::current_path();
    fs::create_symlink("/dev/null", folder / "log.txt");
    fs::current_path(folder);
    static SimpleLog first;
    fs::current_path(workingFolder);
    fs::remove_all(folder);
}
