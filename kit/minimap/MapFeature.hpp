// kit/minimap/MapFeature.hpp — marks an object as something a minimap draws: a road, a house.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Vec2.hpp"

namespace engine {
template <class T>
class Reflector;
} // namespace engine

namespace kit {

// A flat rectangle on the map, centred on the object: `size` metres along its own x and z times its
// scale along them. Maps are drawn with the world's axes, so the rectangle turns with the object's
// heading in quarter turns only (a house at 90 degrees swaps its sides); that suits a village laid out
// on a grid. Drawn by every Minimap that draws features, in the order the features are found.
class MapFeature : public engine::Component {
public:
    engine::Vec2 size{1.0f, 1.0f}; // metres along local x and z, before the object's scale
    engine::Color color{0.5f, 0.5f, 0.5f, 1.0f};

    static void reflect(engine::Reflector<MapFeature>& r);

    // The world extent along x and z, with the quarter-turn rule above.
    engine::Vec2 extent() const;
};

} // namespace kit
