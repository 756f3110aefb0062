// game/wiring/ButtonSound.hpp — a scene-data helper: lets a button of any scene play the audio
// service's clicks, which live in the first scene where bound calls of other files cannot reach.
#pragma once
#include "engine/core/Component.hpp"

namespace engine {
template <class T>
class Reflector;
}

class ButtonSound : public engine::Component {
public:
    static void reflect(engine::Reflector<ButtonSound>& r);

    void Click();     // the audio service's button click
    void BackClick(); // its back-button click
};
