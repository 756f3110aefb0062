// engine/nav/NavMeshSurface.cpp — gathering a level's walkable geometry and handing it to the system.
#include "engine/nav/NavMeshSurface.hpp"

#include "engine/core/Object.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/nav/NavObstacle.hpp"
#include "engine/nav/NavSystem.hpp"
#include "engine/nav/NavWalkable.hpp"

namespace engine {

namespace {
// Markers count when enabled on an active object. Their `live` flag is not used: when a level is
// activated the surface on its root hears `enabled` before its children's markers are created.
void gather(const Object& o, NavGeometry& g) {
    if (!o.activeInHierarchy()) return;
    for (const auto& c : o.components()) {
        if (!c->enabled()) continue;
        if (auto* w = dynamic_cast<const NavWalkable*>(c.get()))
            w->appendTo(g);
        else if (auto* b = dynamic_cast<const NavObstacle*>(c.get()))
            b->appendTo(g);
    }
    for (const auto& child : o.children()) gather(*child, g);
}
} // namespace

void NavMeshSurface::reflect(Reflector<NavMeshSurface>& r) {
    r.field("cellSize", &NavMeshSurface::cellSize)
        .field("cellHeight", &NavMeshSurface::cellHeight)
        .field("agentRadius", &NavMeshSurface::agentRadius)
        .field("agentHeight", &NavMeshSurface::agentHeight)
        .field("maxClimb", &NavMeshSurface::maxClimb)
        .field("maxSlope", &NavMeshSurface::maxSlope);
}

NavMeshSurface::~NavMeshSurface() {
    // Freed without callbacks (a world dropped whole): leave the system without touching other objects.
    if (system_) system_->surfaceGone(*this, false);
}

NavBuildSettings NavMeshSurface::buildSettings() const {
    NavBuildSettings s;
    s.cellSize = cellSize;
    s.cellHeight = cellHeight;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.maxClimb = maxClimb;
    s.maxSlope = maxSlope;
    return s;
}

NavGeometry NavMeshSurface::collectGeometry() const {
    NavGeometry g;
    gather(object(), g);
    return g;
}

void NavMeshSurface::onEnabled() {
    if (NavSystem* s = NavSystem::of(world())) s->surfaceLive(*this);
}

void NavMeshSurface::onDisabled() {
    if (system_) system_->surfaceGone(*this, true);
}

void NavMeshSurface::onDestroyed() {
    if (NavSystem* s = NavSystem::of(world())) s->forgetCachedMesh(object());
}

} // namespace engine
