/*
 * Creates a fresh folder under the system temporary directory and makes it the process's working
 * folder for the object's lifetime. Helpers build paths inside it and write or read whole files
 * there as bytes. The destructor returns to the earlier folder before removing the temporary one
 * with all its contents. It uses the error_code overloads, so it cannot throw.
 */
#pragma once
// A fresh temporary folder that is the working folder while it lives ("log.txt" goes there).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

class WorkingFolder {
public:
    WorkingFolder() : previous(std::filesystem::current_path()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "support-XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in place with a unique name and creates the folder, so
        // pattern holds the real path afterwards.
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot create a temporary folder");
        path = pattern;
        std::filesystem::current_path(path);
    }
    ~WorkingFolder() {
        std::error_code error;
        std::filesystem::current_path(previous, error);
        std::filesystem::remove_all(path, error);
    }
    // Copying is refused because two objects would each restore the folder and remove the same
    // tree.
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    std::filesystem::path operator/(const std::string& name) const { return path / name; }
    const std::filesystem::path& Path() const { return path; }

    void WriteFile(const std::string& name, const std::string& bytes) const {
        std::ofstream(path / name, std::ios::binary) << bytes;
    }
    std::string ReadFile(const std::string& name) const {
        std::ifstream file(path / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

private:
    std::filesystem::path previous;
    std::filesystem::path path;
};
