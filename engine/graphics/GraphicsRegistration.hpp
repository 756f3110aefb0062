// engine/graphics/GraphicsRegistration.hpp — a scene component's place in its SceneGraphics' live list.
#pragma once

namespace engine {

class SceneGraphics;

// Set while the component is live and its world has a SceneGraphics; `index` is its slot in the list
// of its kind, so leaving the list is O(1). The SceneGraphics clears `scene` when it goes first, so a
// component that outlives it (or is dropped without callbacks) never touches freed memory.
struct GraphicsRegistration {
    SceneGraphics* scene = nullptr;
    int index = -1;
};

} // namespace engine
