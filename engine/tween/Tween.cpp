// engine/tween/Tween.cpp — the tween's run: delay, loops, the curve, exact end values.
#include "engine/tween/Tween.hpp"

#include <algorithm>
#include <iterator>

#include "engine/core/Fault.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Graphic.hpp"

namespace engine {

namespace {
// Animates one property of a target object through a sequence that advances once per frame. play()
// records the time and starts run(), which waits out the delay, then in each loop turns elapsed
// time into eased progress and passes the interpolated value to write(). read() and write() carry
// every property as a Vec3, so the loop needs no case per property. The string conversions and
// reflect() tie the enums and fields to scene data.
constexpr double kTolerance = 1e-6; // as the waits: thirty steps of 1/60 s make 0.5 s

struct PropertyName {
    TweenProperty property;
    const char* name;
};
// One table serves both directions and the error text, so a property added here is written, parsed
// and listed alike.
constexpr PropertyName kProperties[] = {
    {TweenProperty::Position, "position"},           {TweenProperty::LocalPosition, "localPosition"},
    {TweenProperty::LocalScale, "localScale"},       {TweenProperty::Rotation, "rotation"},
    {TweenProperty::LocalRotation, "localRotation"}, {TweenProperty::Alpha, "alpha"},
};
} // namespace

Value ValueTraits<TweenProperty>::to(TweenProperty p) {
    for (const PropertyName& n : kProperties)
        if (n.property == p) return Value::ofString(n.name);
    return Value::ofString("position");
}

// out changes only on a match; on failure the error lists the accepted names and describes the
// value found.
bool ValueTraits<TweenProperty>::from(TweenProperty& out, const Value& v, std::string& error) {
    if (v.kind == Value::Kind::String)
        for (const PropertyName& n : kProperties)
            if (v.text == n.name) {
                out = n.property;
                return true;
            }
    error = "expected a tween property (";
    for (size_t i = 0; i < std::size(kProperties); ++i)
        error += (i ? ", " : "") + std::string(kProperties[i].name);
    error += "), found " + v.describe();
    return false;
}

bool ValueTraits<LoopType>::from(LoopType& out, const Value& v, std::string& error) {
    if (v.kind == Value::Kind::String && (v.text == "restart" || v.text == "yoyo")) {
        out = v.text == "yoyo" ? LoopType::Yoyo : LoopType::Restart;
        return true;
    }
    error = "expected \"restart\" or \"yoyo\", found " + v.describe();
    return false;
}

void Tween::reflect(Reflector<Tween>& r) {
    r.field("target", &Tween::target)
        .field("property", &Tween::property)
        .field("from", &Tween::from)
        .field("to", &Tween::to)
        .field("fromAlpha", &Tween::fromAlpha)
        .field("toAlpha", &Tween::toAlpha)
        .field("fromCurrent", &Tween::fromCurrent)
        .field("duration", &Tween::duration)
        .field("delay", &Tween::delay)
        .field("easing", &Tween::easing)
        .field("loops", &Tween::loops)
        .field("loopType", &Tween::loopType)
        .field("playOnAwake", &Tween::playOnAwake)
        .field("onComplete", &Tween::onComplete)
        .method("play", &Tween::play)
        .method("stop", &Tween::stop);
}

void Tween::onEnabled() {
    if (playOnAwake) play();
}

void Tween::onDisabled() {
    stop();
}

void Tween::play() {
    // Drops a run still in progress, so two sequences of this tween do not write the property in
    // turn.
    stop();
    playing_ = true;
    playTime_ = world().time();
    start(run(), "tween");
}

void Tween::stop() {
    stopAllSequences();
    playing_ = false;
}

Object& Tween::targetObject() const {
    // A target that was never set means this object; one that was set and is gone is a missing reference.
    return target.index() == 0 ? object() : *target;
}

// Alpha leaves the switch for the Graphic lookup below and comes back in x, with y and z zero; a
// target without a Graphic throws.
Vec3 Tween::read() const {
    Transform& t = targetObject().transform();
    switch (property) {
    case TweenProperty::Position:
        return t.position();
    case TweenProperty::LocalPosition:
        return t.localPosition();
    case TweenProperty::LocalScale:
        return t.localScale();
    case TweenProperty::Rotation:
        return t.eulerAngles();
    case TweenProperty::LocalRotation:
        return t.localEulerAngles();
    case TweenProperty::Alpha:
        break;
    }
    Object& o = targetObject();
    Graphic* g = o.getComponent<Graphic>();
    if (!g) throw MissingReference("\"" + o.name() + "\" has no image or text label to fade");
    return {g->color.a, 0, 0};
}

void Tween::write(Vec3 v) const {
    Transform& t = targetObject().transform();
    switch (property) {
    case TweenProperty::Position:
        return t.setPosition(v);
    case TweenProperty::LocalPosition:
        return t.setLocalPosition(v);
    case TweenProperty::LocalScale:
        return t.setLocalScale(v);
    case TweenProperty::Rotation:
        return t.setEulerAngles(v);
    case TweenProperty::LocalRotation:
        return t.setLocalEulerAngles(v);
    case TweenProperty::Alpha:
        break;
    }
    Object& o = targetObject();
    Graphic* g = o.getComponent<Graphic>();
    if (!g) throw MissingReference("\"" + o.name() + "\" has no image or text label to fade");
    g->color.a = v.x;
}

Sequence Tween::run() {
    if (delay > 0) co_await wait(delay);
    // Times are measured from the moment the delay was due, not from the frame that noticed it, so a
    // tween's pace does not depend on the frame rate.
    double begin = playTime_ + std::max(0.0f, delay);
    bool alpha = property == TweenProperty::Alpha;
    // Read once, after the delay: fromCurrent picks up changes made during the wait, and later
    // loops reuse the same start.
    Vec3 a = fromCurrent ? read() : alpha ? Vec3{fromAlpha, 0, 0} : from;
    Vec3 b = alpha ? Vec3{toAlpha, 0, 0} : to;
    // Any negative count becomes -1, which the loop condition treats as endless.
    int runs = loops < 0 ? -1 : std::max(1, loops);
    for (int loop = 0; runs < 0 || loop < runs; ++loop) {
        bool back = loopType == LoopType::Yoyo && loop % 2 == 1;
        Vec3 first = back ? b : a;
        Vec3 last = back ? a : b;
        for (;;) {
            double elapsed = world().time() - begin;
            if (elapsed >= duration - kTolerance) break;
            // elapsed can be slightly negative, because the previous loop may end up to kTolerance
            // early while begin moves on by the full duration.
            float u = static_cast<float>(std::max(0.0, elapsed) / duration);
            // A backward loop plays the curve backwards in time.
            float e = back ? 1.0f - ease(easing, 1.0f - u) : ease(easing, u);
            // Going back with InQuad at u = 0.25, e is 1 - 0.75 * 0.75 = 0.4375. That lands 0.5625
            // of the way from a to b, the point the forward curve has at 0.75.
            write(first + (last - first) * e);
            co_await nextFrame();
        }
        write(last); // exactly: the interpolation at 1 could miss it by a rounding
        // Advancing by the duration, not to the current time, carries the overshoot over: with 0.5
        // s loops, a frame at 0.52 s starts the next loop at 0.02 s. After a long frame, each loop
        // missed writes its end value and passes without waiting.
        begin += std::max(0.0f, duration);
        // Without this wait an endless tween of zero duration would spin here and never give the
        // frame back.
        if (duration <= 0 && (runs < 0 || loop + 1 < runs)) co_await nextFrame(); // a frame per loop
    }
    // Cleared first, so calls in onComplete see the tween as finished; clearing it afterwards
    // could wipe the flag set by a play() made from there.
    playing_ = false;
    onComplete.invoke();
}

} // namespace engine
