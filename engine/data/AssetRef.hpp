// engine/data/AssetRef.hpp — named assets in scene data: sprites, textures, materials, audio clips.
#pragma once
#include <string>

namespace engine {

// Scene data names an asset; the module that owns the asset kind resolves the name when it is used
// (the renderer for sprites, textures and materials, the audio module for clips). An empty name is
// "none".
struct SpriteAsset {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const SpriteAsset&) const = default;
};
struct TextureAsset {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const TextureAsset&) const = default;
};
struct MaterialAsset {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const MaterialAsset&) const = default;
};
struct AudioClipAsset {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const AudioClipAsset&) const = default;
};

} // namespace engine
