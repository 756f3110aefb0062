// engine/core/RotatingFile.hpp — an append-only file bounded in size, with one older file kept.
#pragma once
#include <string>
#include <string_view>

namespace engine {

// The game's own output files (the log, the analytics lines) grow for as long as the game is played,
// so each is bounded: a write that would take the file past limit() bytes first renames it to
// PATH.1 (replacing the one before) and starts a new file. Only a regular file is written: it is
// opened without blocking, so a named pipe with no reader in its place fails at once instead of
// holding the game in open() for good, and a pipe, a device or a directory is then refused. It is
// opened close-on-exec: a program the game starts (the web opener) must not inherit it.
//
// Once a step fails the file stays closed and later writes are dropped: the owner reports the
// failure once, in its own words.
class RotatingFile {
public:
    enum class Write {
        written,
        failed,  // this write failed: failure() says how
        dropped, // an earlier write failed; nothing is tried again
    };
    struct Failure {
        std::string step;   // "open", "rotate" or "write"
        std::string reason; // the system's words, or "not a regular file"
    };

    RotatingFile(std::string path, long long limit);
    ~RotatingFile();
    RotatingFile(const RotatingFile&) = delete;
    RotatingFile& operator=(const RotatingFile&) = delete;

    // Opens the file now (the first write would); false when it cannot be, with failure() set.
    bool open();
    // Appends `bytes` with as few system calls as the system allows, so that what was written is in
    // the file even if the process is killed next. A write larger than the limit still goes whole
    // into a fresh file.
    Write append(std::string_view bytes);
    void close();

    const std::string& path() const { return path_; }
    long long limit() const { return limit_; }
    void setLimit(long long bytes) { limit_ = bytes; }
    bool isOpen() const { return fd_ >= 0; }
    bool failed() const { return failed_; }
    const Failure& failure() const { return failure_; }

private:
    bool fail(std::string step, std::string reason);

    std::string path_;
    long long limit_;
    int fd_ = -1;
    long long size_ = 0;
    bool failed_ = false;
    Failure failure_;
};

} // namespace engine
