// game/presentation/SubtitleData.cpp — the subtitle clip asset.
#include "game/presentation/SubtitleData.hpp"

#include <memory>

#include "engine/data/Reflector.hpp"
#include "engine/timeline/Playable.hpp"

// Turns a subtitle clip asset into a playable node for the timeline.
void SubtitleData::reflect(engine::Reflector<SubtitleData>& r) {
    r.field("subtitleData", &SubtitleData::subtitleData);
}

engine::Playable& SubtitleData::createPlayable(engine::PlayableGraph& graph, engine::Object*) const {
    // The copy gives each node its own text and colour, so later edits to the asset do not reach a
    // node already made.
    return graph.create(std::make_unique<SubtitleDataPlayable>(subtitleData));
}

int SubtitleData::clipCaps() const {
    return engine::ClipCaps::Blending | engine::ClipCaps::Extrapolation;
}
