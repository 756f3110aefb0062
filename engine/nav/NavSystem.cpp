// engine/nav/NavSystem.cpp — registering surfaces and agents, the mesh cache, and the crowd step.
#include "engine/nav/NavSystem.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/nav/NavAgent.hpp"
#include "engine/nav/NavMeshSurface.hpp"

namespace engine {

namespace {

constexpr float kAttachDistance = 5.0f;      // an agent joins a mesh within this distance of it
constexpr float kDestinationDistance = 4.0f; // a destination is snapped onto the mesh from this far
constexpr float kPathSnapDistance = 2.0f;
constexpr float kWarpDistance = 1e-3f; // an object moved farther than this by game code was teleported
constexpr float kTurnSpeed = 0.05f;    // below this speed (m/s) the agent keeps its heading
constexpr double kMaxCrowdStep = 1.0 / 30.0;
constexpr int kMaxSubsteps = 4;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

std::vector<NavSystem*>& registry() {
    static std::vector<NavSystem*> systems;
    return systems;
}

std::string describe(const Component& c) {
    return c.typeName() + " on \"" + c.object().name() + "\"";
}

std::string format(Vec3 p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
    return buf;
}

} // namespace

// ---------------------------------------------------------------- install

std::unique_ptr<NavSystem> NavSystem::install(World& world) {
    assert(!of(world) && "NavSystem::install: this world has a navigation system already; keep the first");
    std::unique_ptr<NavSystem> system(new NavSystem(world));
    // Surfaces first, so that the agents adopted next find their meshes.
    for (NavMeshSurface* s : world.findAll<NavMeshSurface>()) system->surfaceLive(*s);
    for (NavAgent* a : world.findAll<NavAgent>()) system->agentLive(*a);
    return system;
}

NavSystem::NavSystem(World& world) : world_(&world) {
    registry().push_back(this);
    agents_.reserve(NavMesh::kMaxCrowdAgents);
    hook_ = world.addHook(FramePhase::Physics, [this] { step(); });
}

NavSystem::~NavSystem() {
    world_->removeHook(hook_);
    // The meshes go with this system: whatever still points at them is told first.
    for (NavAgent* a : agents_) {
        a->system_ = nullptr;
        a->slot_ = -1;
        a->mesh_ = nullptr;
        a->crowdId_ = -1;
        a->targetSent_ = false;
    }
    for (SurfaceSlot& s : surfaces_) {
        s.surface->system_ = nullptr;
        s.surface->mesh_.reset();
    }
    std::erase(registry(), this);
}

NavSystem* NavSystem::current() {
    World* w = World::current();
    return w ? of(*w) : nullptr;
}

NavSystem* NavSystem::of(const World& world) {
    for (NavSystem* s : registry())
        if (s->world_ == &world) return s;
    return nullptr;
}

// ---------------------------------------------------------------- queries

std::optional<Vec3> NavSystem::samplePosition(Vec3 point, float maxDistance) const {
    std::optional<Vec3> best;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const SurfaceSlot& s : surfaces_) {
        if (!s.mesh) continue;
        if (auto p = s.mesh->samplePosition(point, maxDistance); p && distance(point, *p) < bestDistance) {
            bestDistance = distance(point, *p);
            best = p;
        }
    }
    return best;
}

std::vector<Vec3> NavSystem::findPath(Vec3 from, Vec3 to) const {
    const NavMesh* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const SurfaceSlot& s : surfaces_) {
        if (!s.mesh) continue;
        if (auto p = s.mesh->samplePosition(from, kPathSnapDistance);
            p && distance(from, *p) < bestDistance) {
            bestDistance = distance(from, *p);
            best = s.mesh.get();
        }
    }
    return best ? best->findPath(from, to, kPathSnapDistance) : std::vector<Vec3>{};
}

int NavSystem::crowdAgentCount() const {
    int n = 0;
    for (const SurfaceSlot& s : surfaces_)
        if (s.mesh) n += s.mesh->crowdAgentCount();
    return n;
}

// ---------------------------------------------------------------- surfaces

void NavSystem::surfaceLive(NavMeshSurface& surface) {
    if (surface.system_) return;
    NavGeometry geometry = surface.collectGeometry();
    NavBuildSettings settings = surface.buildSettings();
    std::shared_ptr<NavMesh> mesh;
    if (geometry.empty()) {
        Log::warning("nav: " + describe(surface) + " has no walkable geometry under it (no NavWalkable)");
    } else {
        // Keyed by the surface object and what the build depends on: re-activating a level whose
        // geometry did not change takes the mesh it had. One entry per object; dead objects are pruned.
        const uint64_t hash = hashNavMeshData(geometry, settings);
        const Ref<Object> key(&surface.object());
        std::erase_if(cache_, [](const CacheEntry& e) { return !e.surfaceObject; });
        auto entry = std::find_if(cache_.begin(), cache_.end(),
                                  [&](const CacheEntry& e) { return e.surfaceObject == key; });
        if (entry != cache_.end() && entry->hash == hash) {
            mesh = entry->mesh;
        } else {
            ++builds_;
            mesh = buildNavMesh(geometry, settings); // a failure is cached too: the same input fails again
            if (!mesh) Log::error("nav: " + describe(surface) + " has no navigation mesh; its agents wait");
            if (entry != cache_.end()) {
                entry->hash = hash;
                entry->mesh = mesh;
            } else {
                cache_.push_back({key, hash, mesh});
            }
        }
    }
    surface.system_ = this;
    surface.mesh_ = mesh;
    surfaces_.push_back({&surface, mesh});
    if (mesh)
        for (NavAgent* a : agents_)
            if (!a->mesh_) attach(*a, false);
}

void NavSystem::surfaceGone(NavMeshSurface& surface, bool reattach) {
    auto slot = std::find_if(surfaces_.begin(), surfaces_.end(),
                             [&](const SurfaceSlot& s) { return s.surface == &surface; });
    surface.system_ = nullptr;
    surface.mesh_.reset();
    if (slot == surfaces_.end()) return;
    std::shared_ptr<NavMesh> mesh = std::move(slot->mesh); // alive until its agents have left
    surfaces_.erase(slot);
    if (!mesh) return;
    for (NavAgent* a : agents_)
        if (a->mesh_ == mesh.get()) detach(*a);
    mesh->releaseCrowd(); // the mesh stays cached; its crowd is made again when agents come back
    if (reattach)
        for (NavAgent* a : agents_)
            if (!a->mesh_) attach(*a, false);
}

void NavSystem::forgetCachedMesh(Object& surfaceObject) {
    const Ref<Object> key(&surfaceObject);
    std::erase_if(cache_, [&](const CacheEntry& e) { return !e.surfaceObject || e.surfaceObject == key; });
}

// ---------------------------------------------------------------- agents

void NavSystem::agentLive(NavAgent& agent) {
    if (agent.system_) return;
    agent.system_ = this;
    agent.slot_ = static_cast<int>(agents_.size());
    agents_.push_back(&agent);
    agent.warned_ = false;
    attach(agent, false); // no mesh yet is normal during a scene load: the step warns later
}

void NavSystem::agentGone(NavAgent& agent) {
    if (agent.system_ != this) return;
    detach(agent);
    NavAgent* last = agents_.back();
    agents_[static_cast<size_t>(agent.slot_)] = last;
    last->slot_ = agent.slot_;
    agents_.pop_back();
    agent.system_ = nullptr;
    agent.slot_ = -1;
}

bool NavSystem::attach(NavAgent& agent, bool warn) {
    if (agent.mesh_) return true;
    if (!agent.object().activeInHierarchy()) return false; // being deactivated: its disabled call follows
    const Vec3 position = agent.transform().position();
    NavMesh* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    bool anyMesh = false;
    for (SurfaceSlot& s : surfaces_) {
        if (!s.mesh) continue;
        anyMesh = true;
        if (auto p = s.mesh->samplePosition(position, kAttachDistance);
            p && distance(position, *p) < bestDistance) {
            bestDistance = distance(position, *p);
            best = s.mesh.get();
        }
    }
    if (!best) {
        if (warn && anyMesh && !agent.warned_) {
            Log::warning("nav: " + describe(agent) + " at " + format(position) + " is not within " +
                         std::to_string(static_cast<int>(kAttachDistance)) +
                         " m of a navigation mesh; it waits for one");
            agent.warned_ = true;
        }
        return false;
    }
    const NavCrowdParams params = agent.crowdParams();
    const int id = best->addCrowdAgent(position, params, kAttachDistance);
    if (id < 0) {
        if (warn && !agent.warned_) {
            Log::error("nav: " + describe(agent) + " cannot join its crowd: it is full (" +
                       std::to_string(NavMesh::kMaxCrowdAgents) + " agents); it waits");
            agent.warned_ = true;
        }
        return false;
    }
    agent.mesh_ = best;
    agent.crowdId_ = id;
    agent.applied_ = params;
    agent.halted_ = params.maxSpeed <= 0.0f;
    agent.warned_ = false;
    agent.targetSent_ = false;
    // The start snaps onto the mesh.
    agent.transform().setPosition(best->crowdAgent(id, 0.0f).position);
    agent.written_ = agent.transform().position();
    if (agent.hasDestination_ && !agent.arrived_ && !sendToDestination(agent)) {
        Log::warning("nav: " + describe(agent) + ": destination " + format(agent.destination_) +
                     " is not on its navigation mesh; it stays where it is");
        agent.hasDestination_ = false;
    }
    return true;
}

void NavSystem::detach(NavAgent& agent) {
    if (!agent.mesh_) return;
    agent.mesh_->removeCrowdAgent(agent.crowdId_);
    agent.mesh_ = nullptr;
    agent.crowdId_ = -1;
    agent.targetSent_ = false;
}

bool NavSystem::sendToDestination(NavAgent& agent) {
    if (!agent.mesh_) return false;
    Vec3 snapped;
    if (!agent.mesh_->setCrowdAgentTarget(agent.crowdId_, agent.destination_, kDestinationDistance, &snapped))
        return false;
    agent.target_ = snapped;
    agent.targetSent_ = true;
    agent.arrived_ = false;
    return true;
}

// ---------------------------------------------------------------- the frame

void NavSystem::step() {
    const double dt = world_->deltaTime();
    if (!(dt > 0.0)) return; // time scale 0: nothing moves, teleports are picked up when time runs
    // Changes made by game code since the last step: teleports, fields, agents waiting for a mesh.
    for (NavAgent* a : agents_) {
        if (a->mesh_)
            sync(*a);
        else
            attach(*a, true);
    }
    const int pieces = std::clamp(static_cast<int>(std::ceil(dt / kMaxCrowdStep - 1e-9)), 1, kMaxSubsteps);
    const auto piece = static_cast<float>(dt / pieces);
    for (SurfaceSlot& s : surfaces_)
        if (s.mesh)
            for (int i = 0; i < pieces; ++i) s.mesh->updateCrowd(piece);
    for (NavAgent* a : agents_)
        if (a->mesh_) writeBack(*a, static_cast<float>(dt));
}

void NavSystem::sync(NavAgent& agent) {
    const Vec3 position = agent.transform().position();
    if ((position - agent.written_).lengthSquared() > kWarpDistance * kWarpDistance) {
        // Teleported: leave the crowd and join again where it is now (perhaps on another surface).
        detach(agent);
        agent.warned_ = false;
        if (!attach(agent, true)) return;
    }
    const NavCrowdParams params = agent.crowdParams();
    if (!(params == agent.applied_)) {
        agent.mesh_->setCrowdAgentParams(agent.crowdId_, params);
        agent.applied_ = params;
    }
    const bool halt = params.maxSpeed <= 0.0f;
    if (halt && !agent.halted_) agent.mesh_->haltCrowdAgent(agent.crowdId_);
    agent.halted_ = halt;
}

void NavSystem::writeBack(NavAgent& agent, float seconds) {
    const NavCrowdAgent state = agent.mesh_->crowdAgent(agent.crowdId_, agent.arriveDistance());
    Transform& t = agent.transform();
    t.setPosition(state.position);
    agent.written_ = t.position();

    const Vec3 v = state.velocity;
    if (agent.angularSpeed > 0.0f && v.x * v.x + v.z * v.z > kTurnSpeed * kTurnSpeed) {
        // Yaw about y only: forward (+z) turned by yaw points at (sin yaw, 0, cos yaw).
        const Vec3 f = t.forward();
        const float yaw = std::atan2(f.x, f.z) * kRadToDeg;
        const float wanted = std::atan2(v.x, v.z) * kRadToDeg;
        const float turn = std::remainder(wanted - yaw, 360.0f);
        const float most = agent.angularSpeed * seconds;
        t.setRotation(Quat::euler(0.0f, yaw + std::clamp(turn, -most, most), 0.0f));
    }

    if (agent.hasDestination_ && agent.targetSent_ && !agent.arrived_ && state.atEnd) {
        agent.arrived_ = true;
        agent.mesh_->clearCrowdAgentTarget(agent.crowdId_); // it slows to a stop from here
    }
}

} // namespace engine
