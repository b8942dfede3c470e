/*
 * Reports a folder change on the call that first sees the new modification time and on the
 * SettlingPasses calls after it; the first call always reports, since no time has been seen yet.
 */
#include "link/DeviceFolderWatch.h"

#include <system_error>
#include <utility>

DeviceFolderWatch::DeviceFolderWatch(std::filesystem::path folder) : folder(std::move(folder)) {}

// A folder's modification time moves whenever an entry is added or removed.
bool DeviceFolderWatch::ListMayHaveChanged() {
    std::error_code error;
    const std::filesystem::file_time_type modified =
        std::filesystem::last_write_time(folder, error);
    if (error)
        return true;
    if (modified != seenModification) {
        seenModification = modified;
        // With SettlingPasses 3, a change yields true now and on the next three calls, then false.
        settlingPassesLeft = SettlingPasses;
        return true;
    }
    if (settlingPassesLeft == 0)
        return false;
    --settlingPassesLeft;
    return true;
}
