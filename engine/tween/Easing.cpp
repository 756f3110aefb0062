// engine/tween/Easing.cpp — the curves and their names.
#include "engine/tween/Easing.hpp"

#include <cmath>
#include <iterator>

namespace engine {

namespace {
// Bends a progress value along a chosen curve and converts curves to and from their names. ease()
// settles the endpoints before it picks a formula. One table serves both name lookups and the
// error text of the value reader, so a curve added to the switch needs a row there too.
constexpr float kPi = 3.14159265358979323846f;
constexpr float kBack = 1.70158f; // 10 % overshoot

struct Named {
    Easing easing;
    const char* name;
};
constexpr Named kNames[] = {
    {Easing::Linear, "linear"},         {Easing::InSine, "inSine"},
    {Easing::OutSine, "outSine"},       {Easing::InOutSine, "inOutSine"},
    {Easing::InQuad, "inQuad"},         {Easing::OutQuad, "outQuad"},
    {Easing::InOutQuad, "inOutQuad"},   {Easing::InCubic, "inCubic"},
    {Easing::OutCubic, "outCubic"},     {Easing::InOutCubic, "inOutCubic"},
    {Easing::InBack, "inBack"},         {Easing::OutBack, "outBack"},
    {Easing::InOutBack, "inOutBack"},   {Easing::InElastic, "inElastic"},
    {Easing::OutElastic, "outElastic"}, {Easing::InBounce, "inBounce"},
    {Easing::OutBounce, "outBounce"},   {Easing::InOutBounce, "inOutBounce"},
};

// Four parabolic arcs that meet at height 1, because n equals d squared. At t = 1/d the first
// gives n/d² = 1, and the second, shifted by 1.5/d, gives 0.25 + 0.75 = 1.
float outBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
} // namespace

// Input outside 0..1 is clamped, and NaN fails the t > 0 test and gives 0. The result itself can
// leave 0..1 between the ends, as Back and Elastic overshoot.
float ease(Easing easing, float t) {
    // The endpoints are fixed here rather than left to each formula, whose float rounding would not
    // always land on 0 and 1 exactly (Back's polynomial, Elastic's exponential).
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (easing) {
    case Easing::Linear:
        return t;
    case Easing::InSine:
        return 1.0f - std::cos(t * kPi / 2.0f);
    case Easing::OutSine:
        return std::sin(t * kPi / 2.0f);
    case Easing::InOutSine:
        return -(std::cos(kPi * t) - 1.0f) / 2.0f;
    case Easing::InQuad:
        return t * t;
    case Easing::OutQuad:
        return 1.0f - (1.0f - t) * (1.0f - t);
    case Easing::InOutQuad:
        return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
    case Easing::InCubic:
        return t * t * t;
    case Easing::OutCubic:
        return 1.0f - std::pow(1.0f - t, 3.0f);
    case Easing::InOutCubic:
        return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
    case Easing::InBack:
        return (kBack + 1.0f) * t * t * t - kBack * t * t;
    case Easing::OutBack: {
        float u = t - 1.0f;
        return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
    }
    case Easing::InOutBack: {
        // The halves join at t = 0.5 whatever c is: the first gives (c + 1 - c) / 2 = 0.5, the
        // second (-1 + 2) / 2 = 0.5.
        constexpr float c = kBack * 1.525f;
        return t < 0.5f
                   ? (std::pow(2.0f * t, 2.0f) * ((c + 1.0f) * 2.0f * t - c)) / 2.0f
                   : (std::pow(2.0f * t - 2.0f, 2.0f) * ((c + 1.0f) * (t * 2.0f - 2.0f) + c) + 2.0f) / 2.0f;
    }
    case Easing::InElastic:
        return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * (2.0f * kPi / 3.0f));
    case Easing::OutElastic:
        return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * (2.0f * kPi / 3.0f)) + 1.0f;
    case Easing::InBounce:
        return 1.0f - outBounce(1.0f - t);
    case Easing::OutBounce:
        return outBounce(t);
    case Easing::InOutBounce:
        // Each half plays a whole bounce at double speed and half height: t = 0.25 gives (1 -
        // outBounce(0.5)) / 2 = (1 - 0.765625) / 2, about 0.117.
        return t < 0.5f ? (1.0f - outBounce(1.0f - 2.0f * t)) / 2.0f
                        : (1.0f + outBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    // A value that matches no case runs as linear, the same fallback easingName() uses.
    return t;
}

const char* easingName(Easing easing) {
    for (const Named& n : kNames)
        if (n.easing == easing) return n.name;
    return "linear";
}

// The match is exact, including case; on failure out keeps its old value.
bool easingFromName(std::string_view name, Easing& out) {
    for (const Named& n : kNames)
        if (name == n.name) {
            out = n.easing;
            return true;
        }
    return false;
}

// On failure the error text is replaced, not appended to, and lists the accepted names in table
// order.
bool ValueTraits<Easing>::from(Easing& out, const Value& v, std::string& error) {
    if (v.kind == Value::Kind::String && easingFromName(v.text, out)) return true;
    error = "expected an easing (";
    for (size_t i = 0; i < std::size(kNames); ++i) error += (i ? ", " : "") + std::string(kNames[i].name);
    error += "), found " + v.describe();
    return false;
}

} // namespace engine
