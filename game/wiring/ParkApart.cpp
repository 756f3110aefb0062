// game/wiring/ParkApart.cpp — moving the caught pair apart at the start of the end cut-scene.
#include "game/wiring/ParkApart.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/mission/Game_Controller.hpp"
#include "game/roster/CharacterSelection.hpp"

using engine::Vec3;

// Separates two bodies along a flat line when the component is enabled. onEnabled finds the
// direction from the runaway to the vehicle, adds up how far each body reaches towards the other
// through reach, and moves only the vehicle, once, through its Rigidbody.
void ParkApart::reflect(engine::Reflector<ParkApart>& r) {
    r.field("chased", &ParkApart::chased).field("gap", &ParkApart::gap);
}

float ParkApart::reach(const engine::Object& body, Vec3 d) {
    // The support of each box along d: its centre's offset plus its half sizes along its own axes.
    float most = 0;
    const Vec3 origin = body.transform().position();
    auto visit = [&](auto& self, const engine::Object& o) -> void {
        for (const auto* box : o.getComponents<engine::BoxCollider>()) {
            if (box->isTrigger || !box->isLive()) continue;
            const engine::Transform& t = o.transform();
            const Vec3 scale = t.lossyScale();
            const Vec3 half{std::fabs(box->size.x * scale.x) * 0.5f, std::fabs(box->size.y * scale.y) * 0.5f,
                            std::fabs(box->size.z * scale.z) * 0.5f};
            // A box with half sizes 2 and 1, centred on the origin and turned 45 degrees to d,
            // reaches about 2.12.
            const float along = engine::dot(t.transformPoint(box->center) - origin, d) +
                                half.x * std::fabs(engine::dot(t.right(), d)) +
                                half.y * std::fabs(engine::dot(t.up(), d)) +
                                half.z * std::fabs(engine::dot(t.forward(), d));
            // Starting from 0, the result is never negative; a body with no live solid box reaches
            // 0.
            most = std::max(most, along);
        }
        for (const auto& child : o.children())
            if (child->activeInHierarchy()) self(self, *child);
    };
    visit(visit, body);
    return most;
}

void ParkApart::onEnabled() {
    engine::Object& runaway = *chased;
    engine::Object& vehicle = *Game_Controller::instance->player[CharacterSelection::CurrentPlayer];
    Vec3 away = vehicle.transform().position() - runaway.transform().position();
    away.y = 0;
    // Nose to nose with no offset to go by: back the vehicle off the way it came.
    if (away.lengthSquared() < 1e-6f) away = -vehicle.transform().forward();
    // The fallback direction may have a vertical part. If nothing flat remains, there is no
    // direction to normalize and the vehicle stays put.
    away.y = 0;
    if (away.lengthSquared() < 1e-6f) return;
    away = away.normalized();
    // The vehicle is measured along -away because its near side faces the runaway. Reaches of 2.5
    // and 2 with a gap of 1.5 want 6 metres between origins.
    const float wanted = reach(runaway, away) + reach(vehicle, -away) + gap;
    // Measured again because away is now a unit vector and may have come from the fallback.
    Vec3 flat = vehicle.transform().position() - runaway.transform().position();
    flat.y = 0;
    if (engine::dot(flat, away) >= wanted) return;
    Vec3 to = runaway.transform().position() + away * wanted;
    // Keeps the vehicle's own height, so the move is purely horizontal.
    to.y = vehicle.transform().position().y;
    vehicle.requireComponent<engine::Rigidbody>().movePosition(to);
}
