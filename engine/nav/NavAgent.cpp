// engine/nav/NavAgent.cpp — an agent's destination and path state; the NavSystem moves it.
#include "engine/nav/NavAgent.hpp"

#include <algorithm>
#include <limits>

#include "engine/core/Object.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/nav/NavSystem.hpp"

namespace engine {

namespace {
// With no stopping distance the agent still counts as arrived this close: the crowd slows agents
// down over the last two radii and would only creep towards the exact point.
constexpr float kArriveDistance = 0.05f;
constexpr float kSameDestination = 1e-4f;
} // namespace

void NavAgent::reflect(Reflector<NavAgent>& r) {
    r.field("speed", &NavAgent::speed)
        .field("acceleration", &NavAgent::acceleration)
        .field("angularSpeed", &NavAgent::angularSpeed)
        .field("radius", &NavAgent::radius)
        .field("height", &NavAgent::height)
        .field("stoppingDistance", &NavAgent::stoppingDistance)
        .field("isStopped", &NavAgent::isStopped)
        .method("resetPath", &NavAgent::resetPath);
}

NavAgent::~NavAgent() {
    // Freed without callbacks (a world dropped whole): leave the crowd all the same.
    if (system_) system_->agentGone(*this);
}

void NavAgent::onEnabled() {
    if (NavSystem* s = NavSystem::of(world())) s->agentLive(*this);
}

void NavAgent::onDisabled() {
    if (system_) system_->agentGone(*this);
}

bool NavAgent::setDestination(Vec3 target) {
    // Game code often asks every frame: the same destination must not plan the path again.
    if (hasDestination_ && (target - destination_).lengthSquared() <= kSameDestination * kSameDestination &&
        (targetSent_ || !mesh_))
        return true;
    if (!mesh_) {
        destination_ = target;
        hasDestination_ = true;
        arrived_ = false;
        return true;
    }
    const Vec3 previous = destination_;
    destination_ = target;
    if (!system_->sendToDestination(*this)) {
        destination_ = previous;
        return false;
    }
    hasDestination_ = true;
    return true;
}

void NavAgent::resetPath() {
    if (mesh_ && targetSent_) mesh_->clearCrowdAgentTarget(crowdId_);
    hasDestination_ = false;
    targetSent_ = false;
    arrived_ = false;
}

bool NavAgent::hasPath() const {
    return mesh_ && hasDestination_ && targetSent_ && !arrived_ &&
           mesh_->crowdAgent(crowdId_, 0.0f).path == NavPathState::Valid;
}

bool NavAgent::pathPending() const {
    if (!hasDestination_ || arrived_) return false;
    return !mesh_ || !targetSent_ || mesh_->crowdAgent(crowdId_, 0.0f).path == NavPathState::Pending;
}

float NavAgent::remainingDistance() const {
    if (!hasDestination_) return 0.0f;
    if (arrived_) return distance(transform().position(), target_);
    if (mesh_ && targetSent_ && mesh_->crowdAgent(crowdId_, 0.0f).path == NavPathState::Valid)
        return mesh_->crowdAgentRemainingDistance(crowdId_);
    return std::numeric_limits<float>::infinity();
}

Vec3 NavAgent::velocity() const {
    return mesh_ ? mesh_->crowdAgent(crowdId_, 0.0f).velocity : Vec3{};
}

NavCrowdParams NavAgent::crowdParams() const {
    NavCrowdParams p;
    p.radius = radius;
    p.height = height;
    p.maxSpeed = isStopped || !(speed > 0.0f) ? 0.0f : speed;
    p.maxAcceleration = acceleration;
    return p;
}

float NavAgent::arriveDistance() const {
    return std::max(stoppingDistance, kArriveDistance);
}

} // namespace engine
