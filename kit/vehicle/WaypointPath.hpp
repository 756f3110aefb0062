// kit/vehicle/WaypointPath.hpp — a closed loop of waypoints for AI drivers.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Fault.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Vec3.hpp"

namespace engine {
class Object;
template <class T>
class Reflector;
} // namespace engine

namespace kit {

// The waypoints are the objects of `waypoints` in order or, when that list is empty, the children of
// this object in hierarchy order (so a path is drawn in the editor by placing child markers). The loop
// closes from the last back to the first. Positions are read live, so a moved marker moves the path.
class WaypointPath : public engine::Component {
public:
    engine::List<engine::Ref<engine::Object>> waypoints;

    static void reflect(engine::Reflector<WaypointPath>& r);

    int count() const;
    // The world position of waypoint `index` taken round the loop (any integer; -1 is the last).
    // A MissingReference fault for an empty path or a waypoint that is gone.
    engine::Vec3 point(int index) const;
    int wrap(int index) const;
    // The waypoint nearest to `position` (where a driver placed anywhere joins the loop).
    int nearest(engine::Vec3 position) const;
};

} // namespace kit
