// kit/camera/CameraShake.hpp — a decaying random jolt that any camera adds on top of where it wants to be.
#pragma once
#include "engine/math/Vec3.hpp"

namespace engine {
class Random;
} // namespace engine

namespace kit {

// Not a component: a camera owns one, kicks it on an impact and adds step()'s offset to its own place
// each frame, keeping its unshaken place for its own smoothing (a shake fed back into a follow would
// drift). The amplitude falls exponentially in game time, so a pause holds the shake, and it never
// exceeds `maxAmplitude` however many kicks pile up. The offsets come from the random stream passed in:
// give it the world's effects stream, never the game's own integers, so a crash never shifts a pick.
class CameraShake {
public:
    float decay = 5.0f;        // 1/s: the amplitude falls to 1/e in 1/decay seconds
    float maxAmplitude = 0.6f; // metres

    void kick(float amplitude);
    // The offset for a frame of `dt` game seconds; zero once the shake has died down.
    engine::Vec3 step(float dt, engine::Random& random);
    float amplitude() const { return amplitude_; }

private:
    float amplitude_ = 0.0f;
};

} // namespace kit
