// app/AssetPaths.cpp
#include "app/AssetPaths.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#ifndef VILLAGE_SOURCE_ASSETS
#define VILLAGE_SOURCE_ASSETS "assets"
#endif
#ifndef VILLAGE_FONT_DIR
#define VILLAGE_FONT_DIR "pack/fonts"
#endif

namespace village {

namespace fs = std::filesystem;

std::string defaultAssetsDir() {
    std::error_code ec;
    // The link names the running binary itself, so the search does not depend on the working
    // directory. When it cannot be read, the loop is skipped and the compiled-in path answers.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec)
        for (fs::path p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path()) {
            // An installed game: <prefix>/bin/village beside <prefix>/share/village.
            if (fs::exists(p / "share" / "village" / "scenes" / "index.json", ec))
                return (p / "share" / "village").string();
            // Both layouts are tried at each level before moving up, so the nearest ancestor wins,
            // and the installed layout wins over assets/ at the same level.
            if (fs::exists(p / "assets" / "scenes" / "index.json", ec)) return (p / "assets").string();
        }
    return VILLAGE_SOURCE_ASSETS;
}

std::string fontFolder() {
    // An install carries the fonts in its own assets folder (whatever --assets says); a build keeps
    // them in its pack.
    std::error_code ec;
    fs::path installed = fs::path(defaultAssetsDir()) / "fonts";
    if (fs::is_directory(installed, ec)) return installed.string();
    return VILLAGE_FONT_DIR;
}

std::string iconFile() {
    return defaultAssetsDir() + "/icons/village.png";
}

std::string makeTempDir(const std::string& prefix) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    // mkdtemp overwrites the six X's in place, so it needs a writable, null-terminated buffer; the
    // finished path is then read back from it.
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) return {};
    return buf.data();
}

void removeTree(const std::string& dir) {
    // makeTempDir returns an empty string on failure, so its result can be passed here either way.
    if (dir.empty()) return;
    std::error_code ec;
    fs::remove_all(dir, ec);
}

} // namespace village
