// kit/vehicle/WaypointPath.cpp — waypoint lookup round the loop.
#include "kit/vehicle/WaypointPath.hpp"

#include "engine/core/Object.hpp"
#include "engine/data/Reflector.hpp"

namespace kit {

void WaypointPath::reflect(engine::Reflector<WaypointPath>& r) {
    r.field("waypoints", &WaypointPath::waypoints);
}

int WaypointPath::count() const {
    // The same emptiness test picks the source in point(), and the two must agree or a wrapped
    // index could overrun the other list.
    return waypoints.empty() ? object().childCount() : waypoints.count();
}

int WaypointPath::wrap(int index) const {
    int n = count();
    // Thrown before the modulo below, which would otherwise divide by zero.
    if (n == 0) throw engine::MissingReference("waypoint path \"" + object().name() + "\" has no waypoints");
    // C++ % keeps the dividend's sign, hence the added n: with n = 4, -1 gives -1, then 3.
    return ((index % n) + n) % n;
}

engine::Vec3 WaypointPath::point(int index) const {
    int i = wrap(index);
    if (waypoints.empty()) return object().child(i)->transform().position();
    return waypoints[i]->transform().position();
}

int WaypointPath::nearest(engine::Vec3 position) const {
    int best = 0;
    float bestDistance = 0;
    for (int i = 0; i < count(); ++i) {
        float d = (point(i) - position).lengthSquared();
        // The first waypoint seeds the search; on a tie the lower index stays.
        if (i == 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

} // namespace kit
