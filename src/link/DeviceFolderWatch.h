#pragma once
// Whether the system's list of serial ports may have changed. Asking the system walks every tty
// it knows and opens many of them, some milliseconds of processor time on each pass; a port comes
// and goes with its node in the device folder, so the list needs asking again only when the
// folder has changed, and for a few passes after that while the new port's driver and
// descriptions settle. Where the folder cannot be read the list is always asked again.
#include <filesystem>
#include <optional>

class DeviceFolderWatch {
public:
    explicit DeviceFolderWatch(std::filesystem::path folder = "/dev");

    // True when the list should be asked again now; each change of the folder is reported on
    // this call and the settling passes after it.
    bool ListMayHaveChanged();

    static constexpr int SettlingPasses = 3;

private:
    std::filesystem::path folder;
    std::optional<std::filesystem::file_time_type> seenModification;
    int settlingPassesLeft = 0;
};
