// tests/engine/prefs/TempDir.hpp — a scratch directory for one test, removed with everything in it.
#pragma once
#include <optional>
#include <string>

namespace prefs_test {

class TempDir {
public:
    TempDir();  // a fresh directory under $TMPDIR (else /tmp)
    ~TempDir(); // removes it, first giving back any permission a test took away
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::optional<std::string> readBytes(const std::string& file); // nullopt when it cannot be read
void writeBytes(const std::string& file, const std::string& bytes);

} // namespace prefs_test
