// game/roster/Players.hpp — one entry of the rider and bike rosters: model, profile and statistics.
#pragma once
#include <string>

#include "engine/core/Object.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
template <class T>
class Reflector;
}

// The statistics are fill fractions as they stand (0 to 1, no scaling). `Price` is only what the
// price label shows: the screens charge a fixed amount per index, so the scene data must keep the two
// equal (1000 for entry 1, 2000 for entry 2).
struct Players {
    engine::Ref<engine::Object> PlayerOBJ;
    std::string name;
    int age = 0;
    std::string occupation;
    float Experiance = 0.0f;
    float DrivingSkills = 0.0f;
    float Speed = 0.0f; // rider screen only
    int Price = 0;

    static void reflect(engine::Reflector<Players>& r);
};
