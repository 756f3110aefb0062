// game/presentation/SubtitleDataPlayable.hpp — a subtitle clip's settings, and its playing copy: a line
// of text and its colour.
#pragma once
#include <string>

#include "engine/math/Color.hpp"
#include "engine/timeline/PlayableBehaviour.hpp"

namespace engine {
template <class T>
class Reflector;
}

class SubtitleDataPlayable : public engine::PlayableBehaviour {
public:
    std::string text = "A Subtitle";
    engine::Color color = engine::Color::white(); // its alpha is the line's full opacity

    static void reflect(engine::Reflector<SubtitleDataPlayable>& r);
};
