// engine/anim/AnimSet.hpp — the clips of one animation file: the motions a kind of model knows.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimClip.hpp"

namespace engine {

// Clips in file order. Models that share joint names (every humanoid: "Hips", "ArmL", ...) share a set.
struct AnimSet {
    std::string name;
    std::vector<AnimClip> clips;

    const AnimClip* clip(std::string_view clipName) const {
        for (const AnimClip& c : clips)
            if (c.name == clipName) return &c;
        return nullptr;
    }
};

} // namespace engine
