// game/presentation/SubtitleMixer.cpp — the mixing rule, in single precision.
#include "game/presentation/SubtitleMixer.hpp"

#include <algorithm>
#include <string>

#include "engine/math/Color.hpp"
#include "engine/timeline/Playable.hpp"
#include "engine/ui/TextLabel.hpp"
#include "game/presentation/SubtitleDataPlayable.hpp"

void SubtitleMixer::processFrame(engine::Playable& playable, const engine::FrameData&,
                                 const engine::TrackBinding& binding) {
    auto* label = binding.as<engine::TextLabel>();
    if (!label) return; // unbound, or bound to something that is not a text label: left untouched

    std::string text;
    engine::Color color(0.0f, 0.0f, 0.0f, 0.0f);
    for (int port = 0; port < playable.inputCount(); ++port) {
        engine::Playable* input = playable.input(port);
        float weight = playable.inputWeight(port);
        if (!input || !input->isValid() || !(weight > 0.0f) ||
            input->playState() != engine::PlayState::Playing)
            continue;
        auto* clip = input->behaviour<SubtitleDataPlayable>();
        if (!clip) continue;
        if (weight > 0.5f) { // the highest such port wins the text and tint; its alpha is not copied
            text = clip->text;
            color.r = clip->color.r;
            color.g = clip->color.g;
            color.b = clip->color.b;
        }
        color.a += clip->color.a * 2.0f * (std::max(0.5f, weight) - 0.5f); // summed, not clamped
    }
    label->setText(text);
    label->color = color;
}
