#include "support/SimpleLog.h"

#include "support/TimeStamp.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

// Shared by every log object of the process.
std::mutex logLock;
std::FILE* logFile = nullptr;
std::atomic<int> logCount{0};

// The last entry written to the shared file and how often it came in a row; guarded by logLock.
struct RepeatedEntry {
    std::string entry;
    int64_t times = 0;
};
RepeatedEntry lastEntry;

std::string TimePrefix() {
    return FormatTime(TimeStamp::Now(), std::string(), 4);
}

void WriteLine(std::FILE* file, const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), file);
    std::fflush(file);
}

// The repeats of the last entry that were counted, not written.
void WriteRepeatCount(std::FILE* file, const std::string& stamp) {
    const int64_t uncounted = lastEntry.times - SimpleLog::MaxRepeatsWritten;
    if (uncounted > 0)
        WriteLine(file,
                  stamp + " last line repeated " + std::to_string(uncounted) + " more times\n");
}

// The run before this one stays readable after a crash or a pulled cable.
void KeepPreviousFile() {
    std::error_code ignored;
    if (std::filesystem::is_regular_file("log.txt", ignored))
        std::filesystem::rename("log.txt", "log.prev.txt", ignored);
}

} // namespace

void FileLogBase::Write(const std::string& narrow) {
    const std::string stamp = TimePrefix();
    std::mutex* lock = GetLock();
    std::unique_lock<std::mutex> guard;
    if (lock != nullptr)
        guard = std::unique_lock<std::mutex>(*lock);
    std::FILE* file = GetFile();
    if (file == nullptr)
        return;
    std::string entry;
    AppendTag(entry);
    entry += narrow;
    WriteEntry(file, stamp, entry);
}

void FileLogBase::WriteEntry(std::FILE* file, const std::string& stamp, const std::string& entry) {
    WriteLine(file, stamp + " " + entry + "\n");
}

void FileLogBase::Write(const TString& text) {
    Write(text.ToNarrow());
}

void FileLogBase::WriteData(const TString& text, const uint8_t* bytes, size_t count) {
    std::string entry = text.ToNarrow() + ":\t";
    for (size_t i = 0; i < count; ++i) {
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02X ", static_cast<unsigned>(bytes[i]));
        entry += pair;
    }
    Write(entry);
}

void FileLogBase::WriteError(const TString& name) {
    const int code = errno;
    WriteError(name, static_cast<uint32_t>(code));
}

void FileLogBase::WriteError(const TString& name, uint32_t code) {
    Write(TString(u"Error: ") + name + " - " + code);
}

void LogBase::SetTag(const TString& text) {
    tag = text.ToNarrow();
}

std::mutex* LogBase::GetLock() {
    return &logLock;
}

std::FILE* LogBase::GetFile() {
    return logFile;
}

void LogBase::AppendTag(std::string& line) {
    if (!tag.empty())
        line += tag + ":\t";
}

// A flood of one line (noise, a silent device) is counted instead of filling the file.
void LogBase::WriteEntry(std::FILE* file, const std::string& stamp, const std::string& entry) {
    if (entry == lastEntry.entry) {
        if (++lastEntry.times > SimpleLog::MaxRepeatsWritten)
            return;
    } else {
        WriteRepeatCount(file, stamp);
        lastEntry = RepeatedEntry{entry, 1};
    }
    FileLogBase::WriteEntry(file, stamp, entry);
}

void LogBase::Close() {
    const std::string stamp = TimePrefix();
    std::lock_guard<std::mutex> guard(logLock);
    if (--logCount != 0)
        return;
    BeforeClose();
    if (logFile == nullptr)
        return;
    WriteRepeatCount(logFile, stamp);
    lastEntry = RepeatedEntry{};
    WriteLine(logFile, stamp + " Closing logs\n");
    std::fclose(logFile);
    logFile = nullptr;
}

SimpleLog::SimpleLog() {
    std::lock_guard<std::mutex> guard(logLock);
    ++logCount;
    // Without a file every entry is dropped; the program runs on.
    if (logFile == nullptr) {
        KeepPreviousFile();
        logFile = std::fopen("log.txt", "w");
    }
}

SimpleLog::~SimpleLog() {
    Close();
}
