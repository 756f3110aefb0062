// game/presentation/SubtitleData.hpp — the subtitle clip: its settings, copied into each playing clip.
#pragma once
#include "engine/timeline/ClipAsset.hpp"
#include "game/presentation/SubtitleDataPlayable.hpp"

namespace engine {
template <class T>
class Reflector;
}

// Blends and extrapolates (capabilities 16 + 2 = 18); no looping, clip-in, speed or auto-scale.
class SubtitleData : public engine::ClipAsset {
public:
    SubtitleDataPlayable subtitleData; // a new clip shows "A Subtitle" in white until edited

    static void reflect(engine::Reflector<SubtitleData>& r);

    // A node whose behaviour is a copy of subtitleData, with no inputs; `owner` is not used.
    engine::Playable& createPlayable(engine::PlayableGraph& graph, engine::Object* owner) const override;
    int clipCaps() const override;
};
