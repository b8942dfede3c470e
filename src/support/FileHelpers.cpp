// Whole-file reading and writing; paths are UTF-16 texts handed to the file system as they are.
#include "support/TString.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

fs::path ToPath(const TString& path) {
    return fs::path(path.Str());
}

// Windows takes the path as UTF-16 through _wfopen and other systems take the native narrow path
// through fopen, so callers pass the mode both ways.
std::FILE* OpenFile(const fs::path& path, const wchar_t* wideMode, const char* mode) {
#ifdef _WIN32
    (void)mode;
    return _wfopen(path.c_str(), wideMode);
#else
    (void)wideMode;
    return std::fopen(path.c_str(), mode);
#endif
}

FileHandle OpenForReading(const fs::path& path) {
    std::error_code error;
    // A directory counts as unreadable, for CanReadFile as well as ReadWholeFile.
    if (fs::is_directory(path, error))
        return nullptr;
    return FileHandle(OpenFile(path, L"rb", "rb"));
}

// Pushes the written bytes to the disk, so the rename never lands before the data.
bool FlushToDisk(std::FILE* file) {
    if (std::fflush(file) != 0)
        return false;
#ifdef _WIN32
    return _commit(_fileno(file)) == 0;
#else
    return fsync(fileno(file)) == 0;
#endif
}

// A fresh file beside the target; "x" makes the creation fail rather than reuse a name.
FileHandle CreateTemporaryBeside(const fs::path& target, fs::path& temporary) {
    // The counter separates names within one run and the clock bits separate runs; up to 100 taken
    // names are skipped.
    static std::atomic<unsigned> sequence{0};
    const auto salt = static_cast<unsigned>(
        std::chrono::steady_clock::now().time_since_epoch().count() & 0xFFFFFF);
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[40];
        std::snprintf(suffix, sizeof suffix, ".%06x-%u.tmp", salt, sequence++);
        temporary = target;
        temporary += suffix;
        if (std::FILE* file = OpenFile(temporary, L"wbx", "wbx"))
            return FileHandle(file);
        // Any other failure, such as a missing folder, ends the search at once.
        if (errno != EEXIST)
            return nullptr;
    }
    return nullptr;
}

} // namespace

bool CanReadFile(const TString& path) {
    return OpenForReading(ToPath(path)) != nullptr;
}

std::unique_ptr<uint8_t[]> ReadWholeFile(const TString& path, size_t& count, size_t headRoom) {
    count = 0;
    FileHandle file = OpenForReading(ToPath(path));
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0)
        return nullptr;
    const long size = std::ftell(file.get());
    // ftell gives -1 on failure and 0 for an empty file; both return here with count 0.
    if (size <= 0 || std::fseek(file.get(), 0, SEEK_SET) != 0)
        return nullptr;
    const auto fileSize = static_cast<size_t>(size);
    // The array is value-initialised, so the head room is zeros: headRoom 4 and a 10-byte file
    // give 14 bytes, with the data at 4..13.
    auto bytes = std::make_unique<uint8_t[]>(headRoom + fileSize);
    if (std::fread(bytes.get() + headRoom, 1, fileSize, file.get()) != fileSize)
        return nullptr;
    count = fileSize;
    return bytes;
}

TString ReadTextFile(const TString& path) {
    size_t count = 0;
    const auto bytes = ReadWholeFile(path, count);
    // An absent or empty file gives null with count 0, which FromCp1251 never reads, so the text
    // is empty.
    return TString(FromCp1251(reinterpret_cast<const char*>(bytes.get()), count));
}

bool WriteWholeFile(const TString& path, const uint8_t* bytes, size_t count) {
    const fs::path target = ToPath(path);
    fs::path temporary;
    FileHandle file = CreateTemporaryBeside(target, temporary);
    if (!file)
        return false;
    // A zero count skips fwrite, leaving an empty file to rename.
    const bool written = (count == 0 || std::fwrite(bytes, 1, count, file.get()) == count) &&
                         FlushToDisk(file.get());
    // Released so the handle does not close the file twice; a failed close counts as a failed
    // write.
    const bool closed = std::fclose(file.release()) == 0;
    std::error_code error;
    if (written && closed) {
        fs::rename(temporary, target, error);
        if (!error)
            return true;
    }
    // On any failure, the rename included, the temporary file is deleted; the target was never
    // opened.
    fs::remove(temporary, error);
    return false;
}
