// engine/render/Material.hpp — how a mesh surface looks: colour, main texture and its placement, lighting.
#pragma once
#include "engine/math/Color.hpp"
#include "engine/math/Vec2.hpp"

#include <string>

namespace engine {

struct Material {
    std::string name;
    Color color = Color::white(); // multiplies the texture; alpha below 1 blends over what is behind
    // A texture file under the asset root: "roof_red" is textures/roof_red.png. Empty: plain colour.
    std::string mainTexture;
    Vec2 textureOffset{0.0f, 0.0f}; // the texture is sampled at uv * textureScale + textureOffset
    Vec2 textureScale{1.0f, 1.0f};  // (it repeats outside 0..1)
    bool unlit = false;             // true: colour and texture as they are, no light (fog still applies)
    // false: never fogged. A scene draws such opaque meshes after the others, with the fog off: a sky
    // far past the fog's end that must keep its own colours.
    bool fog = true;

    bool operator==(const Material&) const = default;
};

} // namespace engine
