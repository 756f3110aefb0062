// engine/graphics/FogSettings.hpp — linear distance fog for the scene while the component is live.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/graphics/GraphicsRegistration.hpp"
#include "engine/math/Color.hpp"
#include "engine/render/Renderer.hpp"

namespace engine {

template <class T>
class Reflector;

// Registered as "Fog". The fog is on exactly while this component is live: its `enabled` flag (the
// scene data's "enabled", like any component's) switches it. None before `start` metres from the
// camera, only fog colour from `end` on. One fog is used per scene (see SceneGraphics::fog).
class FogSettings : public Component {
public:
    Color color{0.7f, 0.8f, 0.9f, 1.0f};
    float start = 30.0f;
    float end = 150.0f;

    static void reflect(Reflector<FogSettings>& r);

    Fog fog() const; // enabled, with these values

    ~FogSettings() override;

protected:
    void onEnabled() override;
    void onDisabled() override;

private:
    friend class SceneGraphics;
    GraphicsRegistration registration_;
};

} // namespace engine
