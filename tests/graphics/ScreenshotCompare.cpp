// tests/graphics/ScreenshotCompare.cpp — compares a screenshot with its reviewed reference, as a whole and
// region by region; with VILLAGE_UPDATE_REFERENCES=1 it makes the screenshot the new reference instead.
//
//   village_screenshot_compare ACTUAL.png REFERENCE.png [REGIONS.txt]
//
// REGIONS.txt names the parts of the picture that must each match on their own, one a line:
// "NAME X Y W H" in pixels from the top-left ("#" starts a comment). A rasteriser that moves an edge by
// a pixel changes a few pixels by a lot, so the limits are on the share of pixels off by more than a
// channel tolerance; a small part (a label) is checked on its own so it cannot hide in a large frame.
// Exit status 0 when everything matches, 1 when something differs (a picture ACTUAL.diff.png then
// shows where, in red), 2 when a file cannot be read.
#include "engine/render/Picture.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int channelTolerance = 24;
constexpr float frameLimit = 0.004f;
constexpr float regionLimit = 0.02f;

struct Region {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;
};

bool readRegions(const std::string& path, std::vector<Region>& out) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        Region r;
        if (!(words >> r.name)) continue; // blank
        if (!(words >> r.x >> r.y >> r.w >> r.h) || r.w <= 0 || r.h <= 0) {
            std::fprintf(stderr, "%s:%d: expected NAME X Y W H\n", path.c_str(), number);
            return false;
        }
        out.push_back(r);
    }
    return true;
}

// The reference dimmed to grey, with the pixels that differ beyond the tolerance in red.
engine::Picture differences(const engine::Picture& actual, const engine::Picture& reference) {
    engine::Picture out = reference;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const std::uint8_t* a = actual.at(x, y);
            std::uint8_t* r = out.at(x, y);
            bool differs = false;
            for (int c = 0; c < 4; ++c)
                differs = differs || std::abs(int(a[c]) - int(r[c])) > channelTolerance;
            std::uint8_t grey = std::uint8_t((r[0] + r[1] + r[2]) / 6);
            r[0] = differs ? 255 : grey;
            r[1] = differs ? 0 : grey;
            r[2] = differs ? 0 : grey;
            r[3] = 255;
        }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: village_screenshot_compare ACTUAL.png REFERENCE.png [REGIONS.txt]\n");
        return 2;
    }
    const std::string actualPath = argv[1], referencePath = argv[2];
    std::optional<engine::Picture> actual = engine::Picture::loadPng(actualPath);
    if (!actual) return 2;

    const char* update = std::getenv("VILLAGE_UPDATE_REFERENCES");
    if (update && std::string_view(update) == "1") {
        std::filesystem::create_directories(std::filesystem::path(referencePath).parent_path());
        if (!actual->savePng(referencePath)) return 2;
        std::printf("wrote %s from %s: look at it before committing\n", referencePath.c_str(),
                    actualPath.c_str());
        return 0;
    }
    std::optional<engine::Picture> reference = engine::Picture::loadPng(referencePath);
    if (!reference) {
        std::fprintf(stderr,
                     "no reference %s: look at %s and, when it is right, run again with "
                     "VILLAGE_UPDATE_REFERENCES=1\n",
                     referencePath.c_str(), actualPath.c_str());
        return 2;
    }
    std::vector<Region> regions;
    if (argc == 4 && !readRegions(argv[3], regions)) {
        std::fprintf(stderr, "cannot read the regions %s\n", argv[3]);
        return 2;
    }
    if (actual->width != reference->width || actual->height != reference->height) {
        std::printf("the screenshot is %dx%d, the reference %dx%d\n", actual->width, actual->height,
                    reference->width, reference->height);
        return 1;
    }

    bool same = true;
    float whole = engine::compareImages(*actual, *reference, channelTolerance);
    std::printf("frame: %.3f%% of pixels differ by more than %d (limit %.1f%%)\n", whole * 100,
                channelTolerance, frameLimit * 100);
    if (whole > frameLimit) {
        std::printf("the frame differs\n");
        same = false;
    }
    for (const Region& r : regions) {
        float part = engine::compareImages(actual->crop(r.x, r.y, r.w, r.h),
                                           reference->crop(r.x, r.y, r.w, r.h), channelTolerance);
        if (part > regionLimit) {
            std::printf("region \"%s\" differs: %.2f%% of its pixels (limit %.0f%%)\n", r.name.c_str(),
                        part * 100, regionLimit * 100);
            same = false;
        }
    }
    if (!same) {
        std::string diffPath = actualPath + ".diff.png";
        if (differences(*actual, *reference).savePng(diffPath)) std::printf("where: %s\n", diffPath.c_str());
        return 1;
    }
    std::printf("the screenshot matches %s\n", referencePath.c_str());
    return 0;
}
