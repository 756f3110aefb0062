// tests/engine/prefs/TempDir.cpp — scratch directories and whole-file reads and writes for the tests.
#include "tests/engine/prefs/TempDir.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace prefs_test {

namespace fs = std::filesystem;

namespace {
// Tests take permissions away (unreadable files, read-only directories): give them back so that the
// tree can be removed.
void restorePermissions(const fs::path& dir) {
    // The error_code overloads report failure without throwing, which matters as this runs from a
    // destructor. A directory that cannot be opened gives an empty loop.
    std::error_code ec;
    // The directory comes first: without read and search permission its entries cannot be listed
    // or reached.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        // Changing permissions follows a link, so this skip keeps targets outside the tree
        // untouched.
        if (entry.is_symlink(ec)) continue;
        fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add,
                        ec);
        if (entry.is_directory(ec)) restorePermissions(entry.path());
    }
}
} // namespace

TempDir::TempDir() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/village-prefs-XXXXXX";
    // mkdtemp overwrites the six X's in place, so it needs a writable, zero-terminated buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) ADD_FAILURE() << "mkdtemp failed for " << pattern;
    path_ = name.data();
}

TempDir::~TempDir() {
    restorePermissions(path_);
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::optional<std::string> readBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    // Stream buffer iterators keep whitespace and zero bytes. An empty file gives an empty string,
    // not nullopt.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) ADD_FAILURE() << "cannot write " << file;
}

} // namespace prefs_test
