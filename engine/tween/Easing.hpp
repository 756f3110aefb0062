// engine/tween/Easing.hpp — easing curves: progress 0..1 to eased progress, by name in scene data.
#pragma once
#include <string>
#include <string_view>

#include "engine/data/Reflector.hpp"

namespace engine {

// The usual family: Quad/Cubic are powers, Sine a quarter wave, Back overshoots by 10 %, Elastic
// rings, Bounce bounces. Every curve gives exactly 0 at 0 and exactly 1 at 1; between, Back and
// Elastic leave 0..1.
enum class Easing {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// `t` is clamped to 0..1.
float ease(Easing easing, float t);

// "linear", "inSine", "outSine", ..., "inOutBounce": the enumerator with its first letter lowered.
const char* easingName(Easing easing);
bool easingFromName(std::string_view name, Easing& out);

template <>
struct ValueTraits<Easing> {
    static TypeDesc desc() { return {FieldKind::String}; }
    static Value to(Easing e) { return Value::ofString(easingName(e)); }
    static bool from(Easing& out, const Value& v, std::string& error);
};

} // namespace engine
