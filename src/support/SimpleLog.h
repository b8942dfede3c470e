#pragma once
// Every log object writes to the one "log.txt" of the working folder under one lock; the file is
// created by the first SimpleLog, which keeps the previous run's file as "log.prev.txt", and
// closed (after " Closing logs") by the last. A line that comes many times in a row is written
// MaxRepeatsWritten times, and the rest are counted in one line once another line comes.
#include "support/TString.h"

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

class FileLogBase {
public:
    virtual ~FileLogBase() = default;

    void Write(const std::string& narrow);
    void Write(const TString& text);
    void Write(const char16_t* text) { Write(TString(text)); }
    void WriteData(const TString& text, const uint8_t* bytes, size_t count);
    // "Error: " + name + " - " + code; without a code, errno is taken.
    void WriteError(const TString& name);
    void WriteError(const TString& name, uint32_t code);

protected:
    virtual std::mutex* GetLock() { return nullptr; }
    virtual std::FILE* GetFile() = 0;
    virtual void AppendTag(std::string& line) { (void)line; }
    // Writes one entry (tag and text) after its time stamp; called under the lock.
    virtual void WriteEntry(std::FILE* file, const std::string& stamp, const std::string& entry);
};

class LogBase : public FileLogBase {
public:
    void SetTag(const TString& tag);

protected:
    std::mutex* GetLock() override;
    std::FILE* GetFile() override;
    void AppendTag(std::string& line) override;
    void WriteEntry(std::FILE* file, const std::string& stamp, const std::string& entry) override;
    void Close();
    virtual void BeforeClose() {}

private:
    std::string tag;
};

class SimpleLog : public LogBase {
public:
    static constexpr int MaxRepeatsWritten = 5;

    SimpleLog();
    ~SimpleLog() override;
    SimpleLog(const SimpleLog&) = delete;
    SimpleLog& operator=(const SimpleLog&) = delete;
};
