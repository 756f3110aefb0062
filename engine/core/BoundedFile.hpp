// engine/core/BoundedFile.hpp — a whole file read into memory, refused when it is over a size limit.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

// Every reader of outside data (scenes, templates, settings, scenarios) takes its file whole before
// parsing, and a parser's tree costs tens of bytes per byte of input: an unchecked read turns a large
// or endless file into gigabytes. So the size is checked before a byte is read, and the read itself
// stops one byte past the limit, which also bounds what a pipe, a device (/dev/zero) or a file that
// grows meanwhile can deliver.
class BoundedFile {
public:
    enum class Status { Ok, Unreadable, TooLarge };
    struct Result {
        Status status = Status::Unreadable;
        std::string text;       // Ok: the file's bytes
        std::uint64_t size = 0; // TooLarge: the file's size, or 0 when it has none (a pipe, a device)
        int error = 0;          // Unreadable: the errno (a folder gives EISDIR)
    };

    static Result read(const std::string& path, std::size_t limit);

    // For a TooLarge result: "209715200 bytes, over the limit of 16 MiB", or "more than the limit of
    // 64 MiB" for a stream with no size.
    static std::string excess(const Result& result, std::size_t limit);
    // "16 MiB", "64 KiB", "1000 bytes": a limit as a reader would write it.
    static std::string sizeName(std::size_t bytes);
};

} // namespace engine
