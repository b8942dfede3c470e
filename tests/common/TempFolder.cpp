/*
 * Creates a uniquely named folder under the system temporary directory and makes it the working
 * folder while the object lives. The destructor restores the previous working folder and deletes
 * the whole tree. The file helpers resolve names against this folder.
 */
#include "common/TempFolder.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

TempFolder::TempFolder() : previous(fs::current_path()) {
    std::string pattern = (fs::temp_directory_path() / "korvan-test.XXXXXX").string();
    // mkdtemp replaces the trailing X characters in place, so afterwards pattern holds the created
    // folder's name.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path = pattern;
    fs::current_path(path);
}

TempFolder::~TempFolder() {
    // The error_code overloads keep the destructor from throwing.
    std::error_code ignored;
    fs::current_path(previous, ignored);
    fs::remove_all(path, ignored);
}

void TempFolder::WriteFile(const std::string& name, const std::string& bytes) const {
    fs::create_directories((path / name).parent_path());
    std::ofstream out(path / name, std::ios::binary);
    out << bytes;
}

std::string TempFolder::ReadFile(const std::string& name) const {
    std::ifstream in(path / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void TempFolder::CopyShippedData() const {
    const fs::path data = fs::path(KORVAN_SOURCE_DIR) / "data";
    fs::copy(data, path, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}
