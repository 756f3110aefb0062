// game/presentation/SubtitleDataPlayable.cpp — the subtitle settings' fields.
#include "game/presentation/SubtitleDataPlayable.hpp"

#include "engine/data/Reflector.hpp"

// Exposes the line and its colour by name, so that the settings nested in SubtitleData can be
// reflected field by field.
void SubtitleDataPlayable::reflect(engine::Reflector<SubtitleDataPlayable>& r) {
    r.field("text", &SubtitleDataPlayable::text).field("color", &SubtitleDataPlayable::color);
}
