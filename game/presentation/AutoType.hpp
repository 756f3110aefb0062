// game/presentation/AutoType.hpp — a typewriter: writes a message into a text label one 16-bit text unit
// at a time, in game time.
#pragma once
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/TextLabel.hpp"

namespace engine {
template <class T>
class Reflector;
}

class AutoType : public engine::Component {
public:
    float letterPause = 0.2f; // seconds after each unit
    std::string message;      // set by typeText

    static void reflect(engine::Reflector<AutoType>& r);

    // Clears `txt` and types `messg` into it: the first unit at once, unit k about
    // k × (letterPause + one frame) later. Each step appends to what the label holds at that moment,
    // so text written by others stays, and a second call while one is typing interleaves the two.
    // Two arguments: a bound call carries at most one, so this is for C++ callers only.
    void typeText(engine::Ref<engine::TextLabel> txt, std::string messg);

private:
    engine::Sequence typeLetters(engine::Ref<engine::TextLabel> txt);
};
