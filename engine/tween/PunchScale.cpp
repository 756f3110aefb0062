// engine/tween/PunchScale.cpp — the punch curve and its driver.
#include "engine/tween/PunchScale.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"

namespace engine {

namespace {
// Adds a decaying sine offset to an object's local scale, one step per frame. punch() captures the
// start scale and starts run(), which turns world time since began_ into progress and hands it to
// punchOffset(). punching_ marks that start_ still holds the scale to return to, so it is cleared
// only once that scale is restored.
constexpr float kTwoPi = 6.28318530717958647692f;
constexpr double kTolerance = 1e-6;
} // namespace

Vec3 punchOffset(Vec3 punch, float u, int vibrato, float elasticity) {
    if (!(u > 0.0f) || u >= 1.0f) return {};
    int n = std::max(1, vibrato);
    float firstPeak = 1.0f / (4.0f * static_cast<float>(n));
    // With vibrato 2 the first peak lies at u = 0.125, where the quotient is exactly 1; before it
    // the cap holds the amplitude at 1.
    float amplitude = std::min(1.0f, (1.0f - u) / (1.0f - firstPeak));
    float swing = std::sin(kTwoPi * static_cast<float>(n) * u);
    if (swing < 0.0f) swing *= std::clamp(elasticity, 0.0f, 1.0f);
    return punch * (amplitude * swing);
}

void PunchScale::punch(Vec3 punch, float duration, int vibrato, float elasticity) {
    if (!object().activeInHierarchy()) return;
    // Mid-punch the current scale includes an offset, so capturing it then would make repeated
    // punches drift.
    if (!punching_) start_ = transform().localScale();
    stopAllSequences();
    punching_ = true;
    began_ = world().time();
    start(run(punch, duration, vibrato, elasticity), "punchScale");
}

void PunchScale::onDisabled() {
    if (!punching_) return;
    stopAllSequences();
    transform().setLocalScale(start_);
    punching_ = false;
}

Sequence PunchScale::run(Vec3 punch, float duration, int vibrato, float elasticity) {
    for (;;) {
        double elapsed = world().time() - began_;
        // A duration of 0 leaves here, before the division.
        if (elapsed >= duration - kTolerance) break;
        float u = static_cast<float>(elapsed / duration);
        transform().setLocalScale(start_ + punchOffset(punch, u, vibrato, elasticity));
        co_await nextFrame();
    }
    transform().setLocalScale(start_);
    punching_ = false;
}

PunchScale& punchScale(Object& object, Vec3 punch, float duration, int vibrato, float elasticity) {
    PunchScale* driver = object.getComponent<PunchScale>();
    if (!driver) driver = object.addComponent<PunchScale>();
    driver->punch(punch, duration, vibrato, elasticity);
    return *driver;
}

} // namespace engine
