// engine/graphics/GraphicsTypes.hpp — registers the scene's drawing components under the names scene data
// uses.
#pragma once

namespace engine {

// "MeshRenderer", "Camera", "Light", "Fog" (FogSettings). Safe to call more than once.
void registerGraphicsTypes();

} // namespace engine
