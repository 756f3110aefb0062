// engine/tween/Tween.hpp — a tween configured in scene data: one property of a target, from → to, eased,
// in game time, played on demand or when it becomes live.
#pragma once
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/data/BoundCall.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/math/Vec3.hpp"
#include "engine/tween/Easing.hpp"

namespace engine {

// Scene data names these: "position" (world), "localPosition", "localScale", "rotation" (world Euler
// degrees), "localRotation" (local Euler degrees), "alpha" (the colour alpha of the target's image or
// text label, from fromAlpha to toAlpha). Euler angles are interpolated as numbers, so 0 → 360 spins
// a full turn.
enum class TweenProperty { Position, LocalPosition, LocalScale, Rotation, LocalRotation, Alpha };

// "restart": every loop runs from → to; "yoyo": every second loop runs back, to → from.
enum class LoopType { Restart, Yoyo };

// play() (re)starts from the beginning: after `delay` seconds of game time the property takes the
// start value, then follows the curve for `duration` seconds, each loop ending exactly on its end
// value; onComplete runs after the last loop. The tween advances once per frame in the timed-sequence
// step, by game time: it holds while the time scale is 0. It stops, leaving the property where it
// is, on stop(), when the component is disabled and when its object leaves the active hierarchy.
class Tween : public Component {
public:
    Ref<Object> target; // not set: this object
    TweenProperty property = TweenProperty::Position;
    Vec3 from;
    Vec3 to;
    float fromAlpha = 0.0f;
    float toAlpha = 1.0f;
    bool fromCurrent = false; // start from the property's value when the delay ends, not from `from`
    float duration = 1.0f;    // seconds; 0 jumps to the end value (one frame per loop)
    float delay = 0.0f;
    Easing easing = Easing::Linear;
    int loops = 1; // how many times it runs; -1: for ever (0 counts as 1)
    LoopType loopType = LoopType::Restart;
    bool playOnAwake = false; // play each time the tween becomes live
    CallList onComplete;

    static void reflect(Reflector<Tween>& r);

    void play();
    void stop();
    bool isPlaying() const { return playing_ && runningSequences() > 0; }

protected:
    void onEnabled() override;
    void onDisabled() override;

private:
    Sequence run();
    Object& targetObject() const;
    Vec3 read() const;
    void write(Vec3 value) const;

    bool playing_ = false;
    double playTime_ = 0;
};

template <>
struct ValueTraits<TweenProperty> {
    static TypeDesc desc() { return {FieldKind::String}; }
    static Value to(TweenProperty p);
    static bool from(TweenProperty& out, const Value& v, std::string& error);
};

template <>
struct ValueTraits<LoopType> {
    static TypeDesc desc() { return {FieldKind::String}; }
    static Value to(LoopType t) { return Value::ofString(t == LoopType::Yoyo ? "yoyo" : "restart"); }
    static bool from(LoopType& out, const Value& v, std::string& error);
};

} // namespace engine
