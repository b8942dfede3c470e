#include "support/SimpleLog.h"

#include "support/TimeStamp.h"

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace {

// Shared by every log object of the process.
std::mutex logLock;
std::FILE* logFile = nullptr;
std::atomic<int> logCount{0};

std::string TimePrefix() {
    return FormatTime(TimeStamp::Now(), std::string(), 4);
}

void WriteLine(std::FILE* file, const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), file);
    std::fflush(file);
}

} // namespace

void FileLogBase::Write(const std::string& narrow) {
    std::string line = TimePrefix() + " ";
    std::mutex* lock = GetLock();
    std::unique_lock<std::mutex> guard;
    if (lock != nullptr)
        guard = std::unique_lock<std::mutex>(*lock);
    std::FILE* file = GetFile();
    if (file == nullptr)
        return;
    AppendTag(line);
    line += narrow;
    line += '\n';
    WriteLine(file, line);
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

void LogBase::Close() {
    const std::string closing = TimePrefix() + " Closing logs\n";
    std::lock_guard<std::mutex> guard(logLock);
    if (--logCount != 0)
        return;
    BeforeClose();
    if (logFile == nullptr)
        return;
    WriteLine(logFile, closing);
    std::fclose(logFile);
    logFile = nullptr;
}

SimpleLog::SimpleLog() {
    std::lock_guard<std::mutex> guard(logLock);
    ++logCount;
    // Without a file every entry is dropped; the program runs on.
    if (logFile == nullptr)
        logFile = std::fopen("log.txt", "w");
}

SimpleLog::~SimpleLog() {
    Close();
}
