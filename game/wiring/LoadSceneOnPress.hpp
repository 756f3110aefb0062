// game/wiring/LoadSceneOnPress.hpp — a scene-data helper: a press loads the scene it names.
#pragma once
#include <string>

#include "engine/core/Component.hpp"

namespace engine {
template <class T>
class Reflector;
}

// For screens whose own logic names no transition (stand-in screens, plain links between panels).
// The name is looked up in the scene index like every other; an unknown one keeps the current scene
// with an error line.
class LoadSceneOnPress : public engine::Component {
public:
    std::string scene;

    static void reflect(engine::Reflector<LoadSceneOnPress>& r);
    void Load();
};
