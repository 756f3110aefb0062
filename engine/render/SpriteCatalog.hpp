// engine/render/SpriteCatalog.hpp — turns sprite names into image files and atlas regions under the asset
// root.
#pragma once
#include <map>
#include <string>

namespace engine {

// Where a sprite's pixels are: a whole image, or a region of an atlas image.
struct SpriteInfo {
    bool found = false;    // false: the name resolves to nothing; draw the fallback
    std::string imagePath; // the image file holding the pixels
    int x = 0;             // the region in image pixels, from the top-left; the whole image for a
    int y = 0;             // plain sprite
    int width = 0;
    int height = 0;
};

// Names: "ui/button_green" is the image <root>/sprites/ui/button_green.png. When no such file is
// there, the last part names a region of an atlas: "ui/icons/star" is region "star" of
// <root>/sprites/ui/icons.atlas.json:
//   { "image": "icons.png",                      // beside the .atlas.json; default <atlas>.png
//     "regions": { "star": { "x": 0, "y": 0, "w": 32, "h": 32 }, ... } }
// Region coordinates are image pixels from the top-left. A name that resolves to nothing, a broken
// atlas file and a region outside its image each write one error line naming the asset, the first
// time they are met; after that the cached answer is used. No GL is involved.
class SpriteCatalog {
public:
    explicit SpriteCatalog(std::string assetRoot);

    const SpriteInfo& resolve(const std::string& name);
    // Reads the atlas "ui/icons" (sprites/ui/icons.atlas.json) as a first use would, reporting its
    // errors; false when it is broken or missing.
    bool checkAtlas(const std::string& atlasName) { return atlas(atlasName).loaded; }
    const std::string& assetRoot() const { return root_; }

private:
    struct Atlas {
        bool loaded = false; // false: the file is missing or broken (reported once)
        std::string imagePath;
        int imageWidth = 0;
        int imageHeight = 0;
        std::map<std::string, SpriteInfo> regions;
    };
    Atlas& atlas(const std::string& atlasName);

    std::string root_;
    std::map<std::string, SpriteInfo> sprites_;
    std::map<std::string, Atlas> atlases_;
};

} // namespace engine
