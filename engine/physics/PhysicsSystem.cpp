// engine/physics/PhysicsSystem.cpp — bodies and colliders kept in step with the simulation; reports.
#include "engine/physics/PhysicsSystem.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "engine/core/BlockAllocator.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsBackend.hpp"
#include "engine/physics/Rigidbody.hpp"

namespace engine {

namespace {
// Few worlds live at once (one in the game, a handful in tests): a flat list is the cheapest lookup.
std::vector<std::pair<const World*, PhysicsSystem*>>& registry() {
    static std::vector<std::pair<const World*, PhysicsSystem*>> systems;
    return systems;
}

constexpr float kKeepTouching = 0.01f; // a touching pair stays touching up to this gap
constexpr float kRayLimit = 100000.0f;
constexpr float kMinMass = 0.0001f;
constexpr double kStepTolerance = 1e-9;

// Bit-exact: the same chain of transforms gives the same bits, and any write by game code, however
// small, is a change to push.
bool sameMatrix(const Mat4& a, const Mat4& b) {
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): the bits are what is compared
    return std::memcmp(a.m, b.m, sizeof a.m) == 0;
}

Vec3 axisLengths(const Mat4& m) {
    auto len = [&](int c) { return Vec3{m.m[c * 4], m.m[c * 4 + 1], m.m[c * 4 + 2]}.length(); };
    return {len(0), len(1), len(2)};
}

bool sameScale(const Mat4& a, const Mat4& b) {
    Vec3 sa = axisLengths(a), sb = axisLengths(b);
    auto close = [](float x, float y) { return std::fabs(x - y) <= 1e-5f * std::max(1.0f, std::fabs(x)); };
    return close(sa.x, sb.x) && close(sa.y, sb.y) && close(sa.z, sb.z);
}

// Position and orientation alike, whatever the scale: a rescaled body rebuilds its shapes but has not
// been teleported.
bool samePose(const Mat4& a, const Mat4& b) {
    if (a.m[12] != b.m[12] || a.m[13] != b.m[13] || a.m[14] != b.m[14]) return false;
    for (int c = 0; c < 3; ++c) {
        Vec3 x{a.m[c * 4], a.m[c * 4 + 1], a.m[c * 4 + 2]};
        Vec3 y{b.m[c * 4], b.m[c * 4 + 1], b.m[c * 4 + 2]};
        if ((x.normalized() - y.normalized()).lengthSquared() > 1e-12f) return false;
    }
    return true;
}

int depthOf(const Object& o) {
    int depth = 0;
    for (const Object* p = o.parent(); p; p = p->parent()) ++depth;
    return depth;
}

uint64_t pairKey(uint32_t a, uint32_t b) {
    return (static_cast<uint64_t>(a) << 32) | b;
}
} // namespace

// What of a Rigidbody's fields the simulation holds. Mass, kind and centre of mass shape the actor
// (a change rebuilds it); the rest are set on it in place.
struct PhysicsSystem::BodySettings {
    float mass = 1;
    bool kinematic = false;
    bool gravity = true;
    float drag = 0;
    float angularDrag = 0;
    bool freezeAll = false;
    bool freezeRotation = false;
    bool freezeX = false;
    bool freezeY = false;
    bool freezeZ = false;
    Vec3 centerOfMass;

    static BodySettings of(const Rigidbody& rb) {
        return {rb.mass,
                rb.isKinematic,
                rb.useGravity,
                rb.drag,
                rb.angularDrag,
                rb.freezeAll,
                rb.freezeRotation,
                rb.freezeRotationX,
                rb.freezeRotationY,
                rb.freezeRotationZ,
                rb.centerOfMass};
    }
    bool sameActor(const BodySettings& o) const {
        return mass == o.mass && kinematic == o.kinematic && centerOfMass == o.centerOfMass;
    }
    bool operator==(const BodySettings&) const = default;

    BodyMotion motion(double step) const {
        BodyMotion m;
        m.drag = drag;
        m.angularDrag = angularDrag;
        m.stepSeconds = static_cast<float>(step);
        m.useGravity = gravity;
        m.linearFactor = freezeAll ? Vec3{} : Vec3::one();
        if (freezeAll || freezeRotation)
            m.angularFactor = Vec3{};
        else
            m.angularFactor = {freezeX ? 0.0f : 1.0f, freezeY ? 0.0f : 1.0f, freezeZ ? 0.0f : 1.0f};
        return m;
    }
};

// A push that arrived before the body's actor existed; replayed when it is built.
struct PhysicsSystem::Push {
    Vec3 v;
    ForceMode mode = ForceMode::Force;
    bool torque = false;
};

// A live collider. Its owner is looked up by walking up from its object (again when bodies came or went
// or its pose stamp moved); it is either a shape of its owner's actor (`slot`) or, with no owner, a
// static actor of its own (`actor`).
struct PhysicsSystem::ColliderRec {
    // Made and dropped with every collider that joins: from the object pool, as the collider itself.
    static void* operator new(size_t size) { return BlockAllocator::allocateObject(size); }
    static void operator delete(void* block, size_t size) { BlockAllocator::freeObject(block, size); }

    Collider* collider = nullptr;
    uint32_t serial = 0; // unique per joining: a collider that leaves and comes back is a new one
    BodyRec* owner = nullptr;
    bool resolved = false;  // owner looked up since it joined or since a body came or went
    bool dirty = true;      // static: its actor is rebuilt at the next flush
    bool warned = false;    // its data problem was written once
    bool unsettled = false; // in unsettled_
    int actor = -1;
    int slot = -1;
    Mat4 seen;              // world matrix (static) or the matrix relative to the owner's object, as built
    uint64_t seenStamp = 0; // poseStamp() when `seen` was taken: equal stamps, same matrix
    PhysicsShape applied;   // shape(1, 1, 1) as built: the fields that were pushed
};

// A live Rigidbody and its actor.
struct PhysicsSystem::BodyRec {
    Rigidbody* body = nullptr;
    Object* object = nullptr;
    int actor = -1;
    bool dirty = true; // the actor is rebuilt at the next flush
    bool warned = false;
    int depth = 0;
    std::vector<ColliderRec*> members; // colliders whose body this is
    std::vector<ColliderRec*> shapes;  // the actor's shapes in order; null for a member gone since
    Mat4 seen;                         // the object's world matrix as last pushed or written
    Vec3 lastPosition;                 // the actor's pose as last read back
    Quat lastRotation;
    Vec3 comOffset; // the centre of mass from the object's origin, in its rotated frame, scaled
    BodySettings applied;
    double appliedStep = 0;
    // Until the actor exists.
    Vec3 pendingVelocity;
    Vec3 pendingAngular;
    std::vector<Push> pushes;
    // Until the next step.
    std::optional<Vec3> movePosition;
    std::optional<Quat> moveRotation;
};

struct PhysicsSystem::Pair {
    uint64_t key = 0;
    ColliderRec* a = nullptr; // the lower serial
    ColliderRec* b = nullptr;
    Vec3 point;
    Vec3 normal; // from b towards a
    float distance = 0;
    Vec3 velocityA;
    Vec3 velocityB;
};

struct PhysicsSystem::Report {
    Ref<Object> receiver;
    bool trigger = false;
    Contact contact;
};

// ---------------------------------------------------------------- the system

PhysicsSystem::PhysicsSystem(World& world) : world_(&world), backend_(std::make_unique<PhysicsBackend>()) {
    backend_->setGravity(gravity_);
    registry().emplace_back(&world, this);
    hook_ = world.addHook(FramePhase::Physics, [this] { frame(); });
}

std::unique_ptr<PhysicsSystem> PhysicsSystem::install(World& world) {
    assert(!of(world) && "PhysicsSystem::install: this world already has one; keep one per world");
    std::unique_ptr<PhysicsSystem> physics(new PhysicsSystem(world));
    // Components that went live before the system existed join now.
    for (Rigidbody* rb : world.findAll<Rigidbody>()) physics->add(*rb);
    for (Collider* c : world.findAll<Collider>()) physics->add(*c);
    return physics;
}

PhysicsSystem::~PhysicsSystem() {
    world_->removeHook(hook_);
    std::erase_if(registry(), [this](const auto& entry) { return entry.second == this; });
    for (auto& b : bodies_) b->body->registration_ = {};
    for (auto& c : colliders_) c->collider->registration_ = {};
}

PhysicsSystem* PhysicsSystem::current() {
    World* w = World::current();
    return w ? of(*w) : nullptr;
}

PhysicsSystem* PhysicsSystem::of(const World& world) {
    for (auto& [w, physics] : registry())
        if (w == &world) return physics;
    return nullptr;
}

void PhysicsSystem::setGravity(Vec3 g) {
    gravity_ = g;
    backend_->setGravity(g);
}

// ---------------------------------------------------------------- joining and leaving

void PhysicsSystem::add(Rigidbody& rb) {
    assert(!rb.registration_.system && "PhysicsSystem::add: this Rigidbody is already registered");
    Object* object = &rb.object();
    if (bodyByObject_.count(object)) {
        Log::error("physics: \"" + object->name() +
                   "\" has more than one Rigidbody; only the first is simulated");
        return;
    }
    auto b = std::make_unique<BodyRec>();
    b->body = &rb;
    b->object = object;
    b->pendingVelocity = rb.velocity_;
    b->pendingAngular = rb.angularVelocity_;
    rb.registration_ = {this, static_cast<int>(bodies_.size())};
    bodyByObject_[object] = b.get();
    bodies_.push_back(std::move(b));
    ownersChanged_ = true;
}

void PhysicsSystem::remove(Rigidbody& rb) {
    int index = rb.registration_.index;
    BodyRec* b = bodies_[static_cast<size_t>(index)].get();
    if (b->actor >= 0) destroyActor(b->actor);
    // Its colliders become static geometry or parts of a body further up, at the next flush.
    for (ColliderRec* r : b->members) {
        r->owner = nullptr;
        r->slot = -1;
        r->resolved = false;
        r->dirty = true;
        unsettle(*r);
    }
    bodyByObject_.erase(b->object);
    // A body leaves the world at rest.
    rb.velocity_ = rb.angularVelocity_ = Vec3{};
    bodies_[static_cast<size_t>(index)] = std::move(bodies_.back());
    bodies_[static_cast<size_t>(index)]->body->registration_.index = index;
    bodies_.pop_back();
    rb.registration_ = {};
    ownersChanged_ = true;
}

void PhysicsSystem::add(Collider& c) {
    assert(!c.registration_.system && "PhysicsSystem::add: this collider is already registered");
    auto r = std::make_unique<ColliderRec>();
    r->collider = &c;
    r->serial = ++nextSerial_;
    c.registration_ = {this, static_cast<int>(colliders_.size())};
    unsettle(*r);
    colliders_.push_back(std::move(r));
}

void PhysicsSystem::unsettle(ColliderRec& r) {
    if (r.unsettled) return;
    r.unsettled = true;
    unsettled_.push_back(&r);
}

void PhysicsSystem::fieldsChanged(Collider& c) {
    unsettle(*colliders_[static_cast<size_t>(c.registration_.index)]);
}

void PhysicsSystem::remove(Collider& c) {
    int index = c.registration_.index;
    ColliderRec* r = colliders_[static_cast<size_t>(index)].get();
    detach(*r); // its owner, if any, is rebuilt without it at the next flush
    if (r->unsettled) std::erase(unsettled_, r);
    colliders_[static_cast<size_t>(index)] = std::move(colliders_.back());
    colliders_[static_cast<size_t>(index)]->collider->registration_.index = index;
    colliders_.pop_back();
    c.registration_ = {};
}

void PhysicsSystem::detach(ColliderRec& r) {
    if (r.actor >= 0) {
        destroyActor(r.actor);
        r.actor = -1;
    }
    if (BodyRec* owner = r.owner) {
        std::erase(owner->members, &r);
        if (r.slot >= 0 && r.slot < static_cast<int>(owner->shapes.size()))
            owner->shapes[static_cast<size_t>(r.slot)] = nullptr;
        owner->dirty = true;
    }
    r.owner = nullptr;
    r.slot = -1;
}

void PhysicsSystem::setOwner(int actor, BodyRec* body, ColliderRec* collider) {
    if (actor >= static_cast<int>(owners_.size())) owners_.resize(static_cast<size_t>(actor) + 1);
    owners_[static_cast<size_t>(actor)] = {body, collider};
}

void PhysicsSystem::destroyActor(int actor) {
    backend_->destroy(actor);
    owners_[static_cast<size_t>(actor)] = {};
}

PhysicsSystem::ColliderRec* PhysicsSystem::recOf(const ShapeRef& s) const {
    if (s.actor < 0 || s.actor >= static_cast<int>(owners_.size())) return nullptr;
    const ActorOwner& o = owners_[static_cast<size_t>(s.actor)];
    if (o.collider) return o.collider;
    if (!o.body || s.shape < 0 || s.shape >= static_cast<int>(o.body->shapes.size())) return nullptr;
    return o.body->shapes[static_cast<size_t>(s.shape)];
}

// ---------------------------------------------------------------- the body's calls

Vec3 PhysicsSystem::velocity(const Rigidbody& rb) const {
    const BodyRec& b = *bodies_[static_cast<size_t>(rb.registration_.index)];
    return b.actor >= 0 ? backend_->linearVelocity(b.actor) : b.pendingVelocity;
}

Vec3 PhysicsSystem::angularVelocity(const Rigidbody& rb) const {
    const BodyRec& b = *bodies_[static_cast<size_t>(rb.registration_.index)];
    return b.actor >= 0 ? backend_->angularVelocity(b.actor) : b.pendingAngular;
}

void PhysicsSystem::setVelocity(Rigidbody& rb, Vec3 v) {
    if (rb.isKinematic || rb.freezeAll) return;
    BodyRec& b = *bodies_[static_cast<size_t>(rb.registration_.index)];
    if (b.actor >= 0)
        backend_->setLinearVelocity(b.actor, v);
    else
        b.pendingVelocity = v;
}

void PhysicsSystem::setAngularVelocity(Rigidbody& rb, Vec3 w) {
    if (rb.isKinematic || rb.freezeAll) return;
    BodyRec& b = *bodies_[static_cast<size_t>(rb.registration_.index)];
    if (b.actor >= 0)
        backend_->setAngularVelocity(b.actor, w);
    else
        b.pendingAngular = w;
}

void PhysicsSystem::push(Rigidbody& rb, Vec3 v, ForceMode mode, bool torque) {
    if (rb.isKinematic || rb.freezeAll) return;
    BodyRec& b = *bodies_[static_cast<size_t>(rb.registration_.index)];
    if (b.actor < 0)
        b.pushes.push_back({v, mode, torque});
    else if (torque)
        backend_->addTorque(b.actor, v, mode);
    else
        backend_->addForce(b.actor, v, mode);
}

void PhysicsSystem::movePosition(Rigidbody& rb, Vec3 p) {
    bodies_[static_cast<size_t>(rb.registration_.index)]->movePosition = p;
}

void PhysicsSystem::moveRotation(Rigidbody& rb, const Quat& q) {
    bodies_[static_cast<size_t>(rb.registration_.index)]->moveRotation = q.normalized();
}

void PhysicsSystem::applySettings(Rigidbody& rb) {
    BodyRec& b = *bodies_[static_cast<size_t>(rb.registration_.index)];
    if (rb.freezeAll) {
        b.pendingVelocity = b.pendingAngular = Vec3{};
        b.pushes.clear();
    }
    if (b.actor >= 0 && !b.dirty) applySettingsNow(b);
}

void PhysicsSystem::applySettingsNow(BodyRec& b) {
    BodySettings now = BodySettings::of(*b.body);
    if (now == b.applied && b.appliedStep == motionStep_) return;
    if (!now.sameActor(b.applied)) {
        b.dirty = true;
        return;
    }
    BodySettings before = b.applied;
    b.applied = now;
    b.appliedStep = motionStep_;
    if (now.kinematic) return;
    backend_->setMotion(b.actor, now.motion(motionStep_));
    if (now.freezeAll && !before.freezeAll) {
        backend_->setLinearVelocity(b.actor, {});
        backend_->setAngularVelocity(b.actor, {});
        backend_->clearForces(b.actor);
    } else if (!now.freezeAll) {
        backend_->wake(b.actor); // unfrozen, or gravity or drag changed under a sleeping body
    }
}

// ---------------------------------------------------------------- sync

void PhysicsSystem::syncTransforms() {
    checked_.clear();
    world_->takeWatchedMoves(watchedMoves_);
    if (ownersChanged_) {
        for (auto& r : colliders_) checkNow(*r);
    } else {
        for (ColliderRec* r : unsettled_) checkNow(*r);
        for (const Ref<Object>& o : watchedMoves_)
            if (Object* moved = o.get()) checkMoved(*moved);
        // A check may move a part to another body: from a copy of the lists.
        parts_.clear();
        for (auto& b : bodies_) parts_.insert(parts_.end(), b->members.begin(), b->members.end());
        for (ColliderRec* r : parts_) checkNow(*r);
    }
    for (ColliderRec* r : unsettled_) r->unsettled = false;
    unsettled_.clear();
    ownersChanged_ = false;
    for (auto& b : bodies_) checkBody(*b);
    rebuildChecked();
}

void PhysicsSystem::checkNow(ColliderRec& r) {
    check(r);
    checked_.push_back(&r);
}

// Every static collider at or below `moved`, whose transform reported a change.
void PhysicsSystem::checkMoved(Object& moved) {
    moved.transform().takeReport();
    watchChain(moved); // it may have a new parent
    auto visit = [&](auto& self, Object& o) -> void {
        for (const std::unique_ptr<Component>& c : o.components())
            if (auto* collider = dynamic_cast<Collider*>(c.get());
                collider && collider->registration_.system == this) {
                ColliderRec& r = *colliders_[static_cast<size_t>(collider->registration_.index)];
                if (!r.owner) checkNow(r); // a part is checked with its body
            }
        for (const std::unique_ptr<Object>& child : o.children()) self(self, *child);
    };
    visit(visit, moved);
}

void PhysicsSystem::watchChain(Object& o) {
    for (Object* p = &o; p; p = p->parent()) p->transform().watch();
}

void PhysicsSystem::rebuildChecked() {
    for (ColliderRec* r : checked_)
        if (!r->owner && r->dirty) rebuildStatic(*r);
    checked_.clear();
}

// Only what joined, left or changed owner: the queries' view, without the cost of a full sync.
void PhysicsSystem::flush() {
    checked_.clear();
    if (ownersChanged_) {
        for (auto& r : colliders_) checkNow(*r);
    } else {
        for (ColliderRec* r : unsettled_)
            if (!r->resolved) checkNow(*r);
    }
    ownersChanged_ = false;
    for (auto& b : bodies_)
        if (b->dirty || b->actor < 0) rebuildBody(*b);
    rebuildChecked();
}

// The nearest live Rigidbody at or above the collider's object, and the product of the local matrices
// below it (the world matrix when there is none).
PhysicsSystem::BodyRec* PhysicsSystem::resolveOwner(const ColliderRec& r, Mat4& matrix) const {
    Mat4 product;
    for (const Object* o = &r.collider->object(); o; o = o->parent()) {
        if (!bodyByObject_.empty())
            if (auto it = bodyByObject_.find(o); it != bodyByObject_.end()) {
                matrix = product;
                return it->second;
            }
        product = o->transform().localMatrix() * product;
    }
    matrix = product;
    return nullptr;
}

// What `seen` depends on, as a stamp: the world stamp of a static collider's transform; for a part of a
// body, the newest local stamp on the chain from its object up to (not including) the body's object, as
// only those poses place it on the body. A chain that no longer reaches the body gives a stamp that
// never matches, so the owner is looked up again.
uint64_t PhysicsSystem::poseStamp(const ColliderRec& r) const {
    const Object* own = &r.collider->object();
    if (!r.owner) return own->transform().worldStamp();
    uint64_t newest = 0;
    for (const Object* o = own; o; o = o->parent()) {
        if (o == r.owner->object) return newest;
        newest = std::max(newest, o->transform().localStamp());
    }
    return std::numeric_limits<uint64_t>::max();
}

void PhysicsSystem::check(ColliderRec& r) {
    if (r.resolved && !ownersChanged_) {
        uint64_t stamp = poseStamp(r);
        if (stamp == r.seenStamp) {
            // Neither its owner nor its pose can have changed (owners change only when a body comes or
            // goes, or the chain is re-parented, which moves the stamps): only the fields need a look.
            if (!r.owner && r.dirty) return;
            if (r.collider->shape(Vec3::one()) == r.applied) return;
            if (r.owner)
                r.owner->dirty = true;
            else
                r.dirty = true;
            return;
        }
    }
    Mat4 m;
    BodyRec* owner = resolveOwner(r, m);
    if (!r.resolved || owner != r.owner) {
        detach(r);
        r.resolved = true;
        r.owner = owner;
        if (owner) {
            owner->members.push_back(&r);
            owner->dirty = true;
            r.dirty = false;
        } else {
            r.dirty = true;
        }
        return;
    }
    if (!owner && r.dirty) return; // rebuilt from scratch anyway
    PhysicsShape fields = r.collider->shape(Vec3::one());
    bool sameFields = fields == r.applied;
    if (sameFields && sameMatrix(m, r.seen)) {
        r.seenStamp = poseStamp(r);
        return;
    }
    if (owner) {
        owner->dirty = true; // a part moved on its body, or changed: the compound is rebuilt
        return;
    }
    if (sameFields && sameScale(m, r.seen) && r.actor >= 0) {
        Transform& t = r.collider->transform();
        backend_->teleport(r.actor, t.transformPoint(r.collider->center), t.rotation());
        r.seen = m;
        r.seenStamp = poseStamp(r);
        return;
    }
    r.dirty = true;
}

void PhysicsSystem::checkBody(BodyRec& b) {
    if (!b.dirty && b.actor >= 0) {
        applySettingsNow(b);
        if (!b.dirty) {
            Mat4 w = b.object->transform().localToWorld();
            if (!sameMatrix(w, b.seen)) {
                if (sameScale(w, b.seen))
                    teleportBody(b, w);
                else
                    b.dirty = true; // rescaled: the shapes change
            }
        }
    }
    if (b.dirty || b.actor < 0) rebuildBody(b);
    b.depth = depthOf(*b.object);
    applyMoves(b);
}

void PhysicsSystem::teleportBody(BodyRec& b, const Mat4& world) {
    Transform& t = b.object->transform();
    Quat rot = t.rotation();
    // A transform set by game code places the body there and keeps its velocity, as engines usually
    // do: a vehicle whose rotation is rewritten every frame must not stop dead.
    backend_->teleport(b.actor, t.position() + rot * b.comOffset, rot);
    b.seen = world;
    backend_->pose(b.actor, b.lastPosition, b.lastRotation);
}

void PhysicsSystem::applyMoves(BodyRec& b) {
    if (!b.movePosition && !b.moveRotation) return;
    Transform& t = b.object->transform();
    Vec3 pos = b.movePosition.value_or(t.position());
    Quat rot = b.moveRotation.value_or(t.rotation());
    b.movePosition.reset();
    b.moveRotation.reset();
    Vec3 com = pos + rot * b.comOffset;
    // Kinematic: swept there over the step. Dynamic: placed there with its velocity; either way the
    // pose reaches the transform in the write-back after the step.
    if (b.applied.kinematic)
        backend_->moveKinematic(b.actor, com, rot);
    else
        backend_->teleport(b.actor, com, rot);
}

void PhysicsSystem::warnProblem(ColliderRec& r) {
    if (r.warned) return;
    std::string problem = r.collider->dataProblem();
    if (problem.empty()) return;
    r.warned = true;
    Log::warning("physics: " + r.collider->typeName() + " on \"" + r.collider->object().name() +
                 "\": " + problem);
}

void PhysicsSystem::rebuildBody(BodyRec& b) {
    Rigidbody& rb = *b.body;
    Transform& t = b.object->transform();
    Mat4 world = t.localToWorld();
    Vec3 lin = b.pendingVelocity;
    Vec3 ang = b.pendingAngular;
    if (b.actor >= 0) {
        // A rebuild keeps the motion, unless game code moved the object: that is a teleport.
        bool moved = !samePose(world, b.seen);
        lin = moved ? Vec3{} : backend_->linearVelocity(b.actor);
        ang = moved ? Vec3{} : backend_->angularVelocity(b.actor);
        destroyActor(b.actor);
        b.actor = -1;
    }
    BodySettings s = BodySettings::of(rb);
    if (!s.kinematic && !(s.mass >= kMinMass) && !b.warned) {
        b.warned = true;
        Log::warning("physics: Rigidbody on \"" + b.object->name() + "\": mass " + std::to_string(s.mass) +
                     " is not positive; using 0.0001");
    }

    Vec3 pos = t.position();
    Quat rot = t.rotation();
    b.comOffset = scale(rb.centerOfMass, t.lossyScale());
    Vec3 com = pos + rot * b.comOffset;
    Quat toBody = rot.inverse();

    ActorDesc d;
    d.kind = s.kinematic ? ActorKind::Kinematic : ActorKind::Dynamic;
    d.position = com;
    d.rotation = rot;
    d.mass = s.mass >= kMinMass ? s.mass : kMinMass;
    d.motion = s.motion(motionStep_);
    // Shapes in joining order, so that a rebuild gives the same actor for the same colliders.
    std::sort(b.members.begin(), b.members.end(),
              [](const ColliderRec* x, const ColliderRec* y) { return x->serial < y->serial; });
    b.shapes.clear();
    for (ColliderRec* r : b.members) {
        Mat4 relative;
        resolveOwner(*r, relative);
        r->seen = relative;
        r->seenStamp = poseStamp(*r);
        Collider& c = *r->collider;
        r->applied = c.shape(Vec3::one());
        warnProblem(*r);
        Transform& ct = c.transform();
        PhysicsShape shape = c.shape(ct.lossyScale());
        shape.position = toBody * (ct.transformPoint(c.center) - com);
        shape.rotation = (toBody * ct.rotation()).normalized();
        r->slot = static_cast<int>(b.shapes.size());
        b.shapes.push_back(r);
        d.shapes.push_back(shape);
    }
    b.actor = backend_->create(d);
    setOwner(b.actor, &b, nullptr);
    b.seen = world;
    b.applied = s;
    b.appliedStep = motionStep_;
    b.dirty = false;
    backend_->pose(b.actor, b.lastPosition, b.lastRotation);
    if (!s.kinematic && !s.freezeAll) {
        backend_->setLinearVelocity(b.actor, lin);
        backend_->setAngularVelocity(b.actor, ang);
        for (const Push& p : b.pushes) {
            if (p.torque)
                backend_->addTorque(b.actor, p.v, p.mode);
            else
                backend_->addForce(b.actor, p.v, p.mode);
        }
    }
    b.pendingVelocity = b.pendingAngular = Vec3{};
    b.pushes.clear();
}

void PhysicsSystem::rebuildStatic(ColliderRec& r) {
    if (r.actor >= 0) destroyActor(r.actor);
    Mat4 m;
    resolveOwner(r, m);
    r.seen = m;
    r.seenStamp = poseStamp(r);
    Collider& c = *r.collider;
    r.applied = c.shape(Vec3::one());
    warnProblem(r);
    Transform& t = c.transform();
    PhysicsShape shape = c.shape(t.lossyScale());
    shape.position = {};
    shape.rotation = {};
    ActorDesc d;
    d.kind = ActorKind::Static;
    d.position = t.transformPoint(c.center);
    d.rotation = t.rotation();
    d.shapes.push_back(shape);
    r.actor = backend_->create(d);
    setOwner(r.actor, nullptr, &r);
    r.dirty = false;
    watchChain(c.object()); // from now on it is looked at only when it or an ancestor moves
}

// ---------------------------------------------------------------- the step

void PhysicsSystem::frame() {
    double step = world_->fixedStep() > 0 ? world_->fixedStep() : 1.0 / 60.0;
    motionStep_ = step;
    accumulator_ += world_->deltaTime();
    syncTransforms();
    int steps = 0;
    while (accumulator_ + kStepTolerance >= step) {
        if (steps == maxSteps_) {
            accumulator_ = std::fmod(accumulator_, step); // a long frame: the simulation falls behind
            break;
        }
        if (steps > 0) syncTransforms(); // the previous step's callbacks may have changed things
        accumulator_ -= step;
        runStep(step);
        ++steps;
    }
}

void PhysicsSystem::runStep(double seconds) {
    backend_->step(static_cast<float>(seconds));
    ++stepCount_;
    writeBack();
    collectContacts();
    deliver();
}

void PhysicsSystem::writeBack() {
    moved_.clear();
    for (auto& bp : bodies_) {
        BodyRec& b = *bp;
        if (b.actor < 0) continue;
        Vec3 p;
        Quat q;
        backend_->pose(b.actor, p, q);
        if (p == b.lastPosition && q == b.lastRotation) continue; // asleep, or never moved
        b.lastPosition = p;
        b.lastRotation = q;
        moved_.push_back(&b);
    }
    // Parents before children: a body below another moving body is placed after its parent has been.
    std::stable_sort(moved_.begin(), moved_.end(),
                     [](const BodyRec* x, const BodyRec* y) { return x->depth < y->depth; });
    for (BodyRec* b : moved_) {
        Transform& t = b->object->transform();
        t.setRotation(b->lastRotation);
        t.setPosition(b->lastPosition - b->lastRotation * b->comOffset);
    }
    // Recorded after every write, so that what physics wrote is not taken for a teleport next step.
    for (BodyRec* b : moved_) b->seen = b->object->transform().localToWorld();
}

void PhysicsSystem::collectContacts() {
    touches_.clear();
    backend_->touching(kKeepTouching, touches_);
    pairs_.clear();
    for (const TouchPoint& t : touches_) {
        ColliderRec* a = recOf(t.a);
        ColliderRec* b = recOf(t.b);
        if (!a || !b || a == b) continue;
        if (a->owner && a->owner == b->owner) continue; // a body's trigger inside its own shapes
        Pair p;
        p.point = t.point;
        p.distance = t.distance;
        if (a->serial < b->serial) {
            p.a = a;
            p.b = b;
            p.normal = t.normal;
            p.velocityA = t.velocityA;
            p.velocityB = t.velocityB;
        } else {
            p.a = b;
            p.b = a;
            p.normal = -t.normal;
            p.velocityA = t.velocityB;
            p.velocityB = t.velocityA;
        }
        p.key = pairKey(p.a->serial, p.b->serial);
        pairs_.push_back(p);
    }
    std::sort(pairs_.begin(), pairs_.end(), [](const Pair& x, const Pair& y) {
        return x.key != y.key ? x.key < y.key : x.distance < y.distance;
    });
    touchingNow_.clear();
    for (size_t i = 0; i < pairs_.size(); ++i) {
        const Pair& p = pairs_[i];
        if (i > 0 && pairs_[i - 1].key == p.key) continue; // the first of a key is its deepest point
        bool was = std::binary_search(touching_.begin(), touching_.end(), p.key);
        if (!was && p.distance > 0) continue; // near, not yet touching
        touchingNow_.push_back(p.key);
        if (!was) report(p);
    }
    touching_.swap(touchingNow_);
}

void PhysicsSystem::report(const Pair& p) {
    const ColliderRec& a = *p.a;
    const ColliderRec& b = *p.b;
    if (a.applied.trigger || b.applied.trigger) {
        if (!a.owner && !b.owner) return;
        if (a.applied.trigger) reportTo(a, b, true, {}, {}, 0);
        if (b.applied.trigger) reportTo(b, a, true, {}, {}, 0);
        return;
    }
    bool dynamicA = a.owner && !a.owner->applied.kinematic;
    bool dynamicB = b.owner && !b.owner->applied.kinematic;
    if (!dynamicA && !dynamicB) return;
    float closing = std::max(0.0f, dot(p.velocityB - p.velocityA, p.normal));
    reportTo(a, b, false, p.point, p.normal, closing);
    reportTo(b, a, false, p.point, -p.normal, closing);
}

void PhysicsSystem::reportTo(const ColliderRec& receiver, const ColliderRec& other, bool trigger, Vec3 point,
                             Vec3 normal, float speed) {
    Report r;
    r.trigger = trigger;
    Object& otherObject = other.collider->object();
    r.contact.other = Ref<Object>(&otherObject);
    r.contact.otherCollider = Ref<Component>(other.collider);
    r.contact.point = trigger ? otherObject.transform().position() : point;
    r.contact.normal = normal;
    r.contact.relativeSpeed = speed;
    Object* own = &receiver.collider->object();
    r.receiver = Ref<Object>(own);
    reports_.push_back(r);
    if (receiver.owner && receiver.owner->object != own) {
        r.receiver = Ref<Object>(receiver.owner->object);
        reports_.push_back(r);
    }
}

void PhysicsSystem::deliver() {
    if (reports_.empty()) return;
    // Callbacks may destroy, move or deactivate anything, and the next step's reports must not mix
    // with these: work from a copy, through handles.
    std::vector<Report> reports;
    reports.swap(reports_);
    std::vector<Ref<Component>> components;
    for (const Report& r : reports) {
        Object* o = r.receiver.get();
        if (!o) continue;
        components.clear();
        for (auto& c : o->components()) components.emplace_back(c.get());
        for (auto& ref : components) {
            Component* c = ref.get();
            if (!c) continue;
            if (r.trigger)
                c->deliverTriggerEnter(r.contact);
            else
                c->deliverCollisionBegin(r.contact);
        }
    }
}

// ---------------------------------------------------------------- queries

std::optional<RaycastHit> PhysicsSystem::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                 bool hitTriggers) {
    Vec3 dir = direction.normalized();
    if (dir == Vec3{} || !(maxDistance > 0)) return std::nullopt;
    flush();
    auto r = backend_->raycast(origin, dir, std::min(maxDistance, kRayLimit), hitTriggers);
    if (!r) return std::nullopt;
    ColliderRec* rec = recOf(r->shape);
    if (!rec) return std::nullopt;
    RaycastHit hit;
    hit.point = r->point;
    hit.normal = r->normal;
    hit.distance = r->distance;
    hit.object = Ref<Object>(&rec->collider->object());
    hit.collider = Ref<Component>(rec->collider);
    return hit;
}

std::vector<Ref<Object>> PhysicsSystem::overlapSphere(Vec3 center, float radius, bool hitTriggers) {
    std::vector<Ref<Object>> out;
    if (!(radius > 0)) return out;
    flush();
    std::vector<ShapeRef> shapes;
    backend_->overlapSphere(center, radius, hitTriggers, shapes);
    std::vector<ColliderRec*> recs;
    for (const ShapeRef& s : shapes)
        if (ColliderRec* r = recOf(s)) recs.push_back(r);
    std::sort(recs.begin(), recs.end(),
              [](const ColliderRec* x, const ColliderRec* y) { return x->serial < y->serial; });
    recs.erase(std::unique(recs.begin(), recs.end()), recs.end());
    for (ColliderRec* r : recs) {
        Ref<Object> o(&r->collider->object());
        if (std::find(out.begin(), out.end(), o) == out.end()) out.push_back(o);
    }
    return out;
}

} // namespace engine
