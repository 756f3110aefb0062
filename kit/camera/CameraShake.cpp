// kit/camera/CameraShake.cpp — the jolt's decay and its random offsets.
#include "kit/camera/CameraShake.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.hpp"

namespace kit {

namespace {
constexpr float kSettled = 0.005f; // metres: below this the shake stops and draws no more numbers
}

void CameraShake::kick(float amplitude) {
    if (!(amplitude > 0.0f)) return; // NaN too
    amplitude_ = std::min(amplitude_ + amplitude, maxAmplitude);
}

engine::Vec3 CameraShake::step(float dt, engine::Random& random) {
    if (amplitude_ < kSettled) {
        amplitude_ = 0.0f;
        return {};
    }
    // At time scale 0 the shake holds, unseen: no offset, no new numbers, no decay until play resumes.
    if (!(dt > 0.0f)) return {};
    const engine::Vec3 offset{random.rangeFloat(-1.0f, 1.0f) * amplitude_,
                              random.rangeFloat(-1.0f, 1.0f) * amplitude_ * 0.6f,
                              random.rangeFloat(-1.0f, 1.0f) * amplitude_ * 0.3f};
    amplitude_ *= std::exp(-decay * dt);
    return offset;
}

} // namespace kit
