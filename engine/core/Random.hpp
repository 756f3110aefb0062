// engine/core/Random.hpp — the engine's seeded random numbers (deterministic for a seed on every platform).
#pragma once
#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 1) { setSeed(seed); }
    void setSeed(uint64_t seed);
    uint64_t seed() const { return seed_; }

    // A uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);
    // A uniform float in [minInclusive, maxInclusive].
    float rangeFloat(float minInclusive, float maxInclusive);
    // A uniform float in [0, 1).
    float value();
    uint64_t next();

private:
    uint64_t seed_ = 1;
    uint64_t s_[4] = {};
};

} // namespace engine
