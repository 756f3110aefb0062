// engine/platform/AssetFile.hpp — reads one asset file whole, through the platform's file streams.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

enum class AssetRead {
    ok,
    missing,    // no such file, or a directory in its place
    unreadable, // it is there but cannot be opened (permissions) or read
    tooLarge,   // longer than the caller's limit: nothing of it is kept
};

// Reads the file at `path` into `bytes` through SDL's file streams, so that the same call reads a
// desktop's folder, a phone's application package or a browser's packed file system. On failure
// `bytes` is empty and `why` (when given) says what went wrong, for the caller's own error line.
// A file over `limit` bytes is refused before it is read when its size is known, and otherwise stops
// one byte past the limit, so that a huge or endless file never reaches a parser (`why` then says
// "N bytes, over the limit of 16 MiB" or "more than the limit of 16 MiB").
AssetRead readAssetFile(const std::string& path, std::string& bytes, std::string* why = nullptr,
                        std::size_t limit = SIZE_MAX);

// True when `path` opens as an asset file (a directory does not), through the same streams.
bool assetExists(const std::string& path);

} // namespace engine
