#pragma once
// Every log object writes to the one "log.txt" of the working folder under one lock; the file is
// created by the first SimpleLog and closed (after " Closing logs") by the last.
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
};

class LogBase : public FileLogBase {
public:
    void SetTag(const TString& tag);

protected:
    std::mutex* GetLock() override;
    std::FILE* GetFile() override;
    void AppendTag(std::string& line) override;
    void Close();
    virtual void BeforeClose() {}

private:
    std::string tag;
};

class SimpleLog : public LogBase {
public:
    SimpleLog();
    ~SimpleLog() override;
    SimpleLog(const SimpleLog&) = delete;
    SimpleLog& operator=(const SimpleLog&) = delete;
};
