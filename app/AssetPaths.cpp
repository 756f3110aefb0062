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
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec)
        for (fs::path p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path())
            if (fs::exists(p / "assets" / "scenes" / "index.json", ec)) return (p / "assets").string();
    return VILLAGE_SOURCE_ASSETS;
}

std::string fontFolder() {
    return VILLAGE_FONT_DIR;
}

std::string makeTempDir(const std::string& prefix) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) return {};
    return buf.data();
}

void removeTree(const std::string& dir) {
    if (dir.empty()) return;
    std::error_code ec;
    fs::remove_all(dir, ec);
}

} // namespace village
