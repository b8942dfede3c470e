#pragma once
// A temporary folder that is also the working folder while it lives: the program keeps
// "log.txt", "terminal.txt" and "last.set" in the working folder.
#include <filesystem>
#include <string>

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }
    std::filesystem::path operator/(const std::string& name) const { return path / name; }
    void WriteFile(const std::string& name, const std::string& bytes) const;
    std::string ReadFile(const std::string& name) const;
    // Copies the shipped data folders (Interface, Configs) into this folder.
    void CopyShippedData() const;

private:
    std::filesystem::path path;
    std::filesystem::path previous;
};
