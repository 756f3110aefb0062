// engine/physics/BulletBackend.cpp — PhysicsBackend on Bullet: the one file that sees the library.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/physics/PhysicsBackend.hpp"

namespace engine {

namespace {

// Collision groups. A pair is tested only when each side's group is in the other's mask, so the
// matrix below must stay symmetric. kQuery is the group of ray and overlap queries.
enum Group : int {
    kStaticSolid = 1 << 6,
    kStaticTrigger = 1 << 7,
    kDynamic = 1 << 8,
    kKinematicSolid = 1 << 9,
    kBodyTrigger = 1 << 10,
    kQuery = 1 << 11,
};
constexpr int kEverything =
    kStaticSolid | kStaticTrigger | kDynamic | kKinematicSolid | kBodyTrigger | kQuery;

struct Filter {
    int group;
    int mask;
};
// Static with static never reports; kinematic solids report only against dynamic bodies and triggers.
constexpr Filter kFilters[] = {
    {kStaticSolid, kDynamic | kBodyTrigger | kQuery},
    {kStaticTrigger, kDynamic | kKinematicSolid | kBodyTrigger | kQuery},
    {kDynamic, kEverything},
    {kKinematicSolid, kDynamic | kStaticTrigger | kBodyTrigger | kQuery},
    {kBodyTrigger, kEverything},
};
enum FilterIndex { kFStaticSolid, kFStaticTrigger, kFDynamic, kFKinematicSolid, kFBodyTrigger };

constexpr float kDefaultMargin = 0.04f;
// Static actors are children of shared compound objects ("chunks"), one set per square cell of the
// ground and per kind (solid, trigger), at most kChunkSize children each. The library loops over every
// object of the world several times a step, so a thousand static colliders as a thousand objects cost
// tens of microseconds a step while never moving; as chunks they are a few dozen objects. Small
// chunks keep a child's removal (which re-measures the whole chunk) and the ray test's walk over a
// chunk's children cheap; cells keep a chunk's bounds, and so the pairs it makes, local.
constexpr int kChunkSize = 32;
constexpr float kChunkCell = 32.0f;  // metres
constexpr int kChunkPiece = -2;      // the user index 2 of a chunk's object (user index: the chunk)
constexpr float kWakeMargin = 0.05f; // bodies resting just outside an AABB still need waking

btVector3 bt(Vec3 v) {
    return {v.x, v.y, v.z};
}
btQuaternion bt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
Vec3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
Quat fromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
btTransform bt(Vec3 p, const Quat& q) {
    return btTransform(bt(q.normalized()), bt(p));
}

std::unique_ptr<btConvexShape> makeShape(const PhysicsShape& s) {
    switch (s.kind) {
    case ShapeKind::Box: {
        btVector3 half = bt(s.halfExtents).absolute();
        half.setMax(btVector3(0.0005f, 0.0005f, 0.0005f));
        auto box = std::make_unique<btBoxShape>(half);
        // The margin lies inside the box's extents; a plate thinner than twice the default would
        // get a negative core, so thin boxes get a thinner margin.
        box->setMargin(std::min(kDefaultMargin, 0.5f * half[half.minAxis()]));
        return box;
    }
    case ShapeKind::Sphere:
        return std::make_unique<btSphereShape>(std::max(s.radius, 0.0005f));
    case ShapeKind::Capsule: {
        float r = std::max(s.radius, 0.0005f);
        float cylinder = std::max(0.0f, s.height - 2 * r); // Bullet's height excludes the caps
        if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
        if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        return std::make_unique<btCapsuleShape>(r, cylinder);
    }
    }
    return std::make_unique<btSphereShape>(0.5f);
}

// The smallest half-dimension of a shape: what the body may move in one step before it could skip
// through something as thin as itself.
float thinnest(const PhysicsShape& s) {
    switch (s.kind) {
    case ShapeKind::Box:
        return std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
    case ShapeKind::Sphere:
    case ShapeKind::Capsule:
        return s.radius;
    }
    return s.radius;
}

bool atOrigin(const PhysicsShape& s) {
    return s.position == Vec3{} && s.rotation == Quat{};
}

// Drag as the game's physics describes it (v /= 1 + drag * step, each step) in Bullet's terms
// (v *= (1 - damping) ^ step).
float damping(float drag, float step) {
    if (drag <= 0 || step <= 0) return 0;
    float perStep = 1.0f / (1.0f + drag * step);
    return std::clamp(1.0f - std::pow(perStep, 1.0f / step), 0.0f, 1.0f);
}

} // namespace

// The whole Bullet world and every object in it. A body is one or more Bullet objects: the main one
// (the body with its solid shapes as a compound) and, for bodies with trigger shapes, one kinematic,
// response-free follower per trigger, moved with the body after each step. Every such object carries
// its actor id (user index) and follower index (user index 2, -1 main). A static actor has no object
// of its own: its shapes are children of chunks (see kChunkSize), which name their children's actors.
struct PhysicsBackend::State {
    struct Piece {
        // Declared before `object`: shapes must outlive the object that points at them.
        std::vector<std::unique_ptr<btCollisionShape>> children;
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btRigidBody> object;
        std::vector<int> shapeOf; // compound child (or 0 for a plain shape) → ActorDesc shape index
        btTransform offset = btTransform::getIdentity(); // a follower's pose in the main object's frame
        bool compound = false;
    };
    // Where a static actor's shape sits: a chunk and the child index in it.
    struct ChunkChild {
        int chunk = -1;
        int child = -1;
    };
    struct Actor {
        bool alive = false;
        ActorKind kind = ActorKind::Static;
        Piece main;                         // static: no object; `children` holds its shapes
        std::vector<ChunkChild> placed;     // static: one per shape, in shape order
        std::vector<btTransform> shapePose; // static: each shape's pose in the actor's frame
        btTransform staticPose = btTransform::getIdentity();
        std::vector<Piece> followers;
        btVector3 linearBefore{0, 0, 0}; // dynamic: velocities at the start of the last step
        btVector3 angularBefore{0, 0, 0};
    };

    btDefaultCollisionConfiguration configuration{poolSizes()};
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btVector3 gravity{0, -9.81f, 0};
    std::vector<Actor> actors;
    std::vector<int> freeIds;
    std::vector<int> moving; // ids of dynamic and kinematic actors

    // A compound object holding static actors' shapes; `owner[i]` is child i's actor and shape.
    struct Chunk {
        std::unique_ptr<btCompoundShape> shape;
        std::unique_ptr<btRigidBody> object;
        std::vector<ShapeRef> owner;
        bool inWorld = false;
        bool trigger = false;
    };
    // Declared after `actors`, so chunks go first: a compound does not own the children it points at.
    std::vector<Chunk> chunks;
    // The chunks of a cell and kind, the last one the one being filled.
    std::map<std::tuple<int, int, bool>, std::vector<int>> chunksByCell;

    // The dispatcher's pools of contact manifolds and pair algorithms are built element by element when
    // the world is made (4096 of each by default: megabytes touched at every boot, a few ms). Our scenes
    // keep far fewer pairs close at once; past the pool the dispatcher takes each one from the heap, so
    // a smaller pool changes no result, only where a busy scene's extra pairs live.
    static btDefaultCollisionConstructionInfo poolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 256;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
        return info;
    }

    State() {
        world.setGravity(gravity);
        // Static objects are never moved by the simulation; teleports refresh their bounds by hand.
        world.setForceUpdateAllAabbs(false);
    }
    ~State() {
        // The world must let go of every object before the objects go.
        for (Actor& a : actors)
            if (a.alive && a.kind != ActorKind::Static) removePieces(a);
        for (Chunk& c : chunks)
            if (c.inWorld) leaveChunk(c);
    }

    // A chunk lives in the broadphase only, not in the world's list of objects: the library loops over
    // that list several times a step (bounds, kinematic state, islands' activation), and a chunk never
    // moves, sleeps or wakes and belongs to no island. Pairs, ray tests and contact tests all come
    // through the broadphase, and a body's island takes its contacts with a chunk as with any static
    // object (whose island tag is -1, as a chunk's is).
    void enterChunk(Chunk& c, const Filter& f) {
        btCollisionObject& o = *c.object;
        btVector3 lo, hi;
        o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
        o.setBroadphaseHandle(world.getBroadphase()->createProxy(
            lo, hi, o.getCollisionShape()->getShapeType(), &o, f.group, f.mask, world.getDispatcher()));
        c.inWorld = true;
    }
    void leaveChunk(Chunk& c) {
        btBroadphaseProxy* proxy = c.object->getBroadphaseHandle();
        world.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(proxy, world.getDispatcher());
        world.getBroadphase()->destroyProxy(proxy, world.getDispatcher());
        c.object->setBroadphaseHandle(nullptr);
        c.inWorld = false;
    }

    // A chunk of the cell around `at` with room for one more child, made when there is none.
    int chunkFor(const btVector3& at, bool trigger) {
        auto cell = [](btScalar v) { return static_cast<int>(std::floor(v / kChunkCell)); };
        std::vector<int>& list = chunksByCell[{cell(at.x()), cell(at.z()), trigger}];
        for (int c : list)
            if (static_cast<int>(chunks[static_cast<size_t>(c)].owner.size()) < kChunkSize) return c;
        int id = static_cast<int>(chunks.size());
        Chunk& c = chunks.emplace_back();
        c.trigger = trigger;
        c.shape = std::make_unique<btCompoundShape>();
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, c.shape.get(), btVector3(0, 0, 0));
        c.object = std::make_unique<btRigidBody>(info);
        c.object->setUserIndex(id);
        c.object->setUserIndex2(kChunkPiece);
        if (trigger)
            c.object->setCollisionFlags(c.object->getCollisionFlags() |
                                        btCollisionObject::CF_NO_CONTACT_RESPONSE);
        list.push_back(id);
        return id;
    }

    // Puts a static actor's shapes (already in a.main.children) into chunks at the actor's pose.
    void placeStatic(int id, Actor& a, bool trigger) {
        a.placed.clear();
        for (size_t i = 0; i < a.main.children.size(); ++i) {
            btTransform at = a.staticPose * a.shapePose[i];
            int ci = chunkFor(at.getOrigin(), trigger);
            Chunk& c = chunks[static_cast<size_t>(ci)];
            a.placed.push_back({ci, c.shape->getNumChildShapes()});
            c.shape->addChildShape(at, a.main.children[i].get());
            c.owner.push_back({id, a.main.shapeOf[i]});
            if (!c.inWorld) {
                enterChunk(c, kFilters[trigger ? kFStaticTrigger : kFStaticSolid]);
            } else {
                world.updateSingleAabb(c.object.get());
            }
        }
    }

    // Takes a static actor's shapes out of their chunks. A chunk fills a removed child's place with
    // its last one, whose actor is told its new index.
    void unplaceStatic(Actor& a) {
        std::vector<size_t> order(a.placed.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        // Highest index first, so a moved last child is never one of this actor's still to go.
        std::sort(order.begin(), order.end(), [&](size_t x, size_t y) {
            return a.placed[x].chunk != a.placed[y].chunk ? a.placed[x].chunk < a.placed[y].chunk
                                                          : a.placed[x].child > a.placed[y].child;
        });
        for (size_t k : order) {
            const ChunkChild at = a.placed[k];
            Chunk& c = chunks[static_cast<size_t>(at.chunk)];
            const int last = c.shape->getNumChildShapes() - 1;
            c.shape->removeChildShapeByIndex(at.child);
            if (at.child != last) {
                const ShapeRef moved = c.owner[static_cast<size_t>(last)];
                c.owner[static_cast<size_t>(at.child)] = moved;
                for (ChunkChild& p : actors[static_cast<size_t>(moved.actor)].placed)
                    if (p.chunk == at.chunk && p.child == last) p.child = at.child;
            }
            c.owner.pop_back();
            if (c.owner.empty()) {
                leaveChunk(c);
            } else {
                world.updateSingleAabb(c.object.get());
            }
        }
        a.placed.clear();
    }

    // The bounds of what an actor occupies in the world.
    void boundsOf(const Actor& a, btVector3& lo, btVector3& hi) const {
        if (a.kind != ActorKind::Static) {
            a.main.object->getCollisionShape()->getAabb(a.main.object->getWorldTransform(), lo, hi);
            return;
        }
        lo = hi = a.staticPose.getOrigin();
        for (size_t i = 0; i < a.main.children.size(); ++i) {
            btVector3 l, h;
            a.main.children[i]->getAabb(a.staticPose * a.shapePose[i], l, h);
            lo.setMin(l);
            hi.setMax(h);
        }
    }

    Actor& actor(int id) {
        assert(id >= 0 && id < static_cast<int>(actors.size()) && actors[id].alive &&
               "PhysicsBackend: unknown actor id; ids are valid from create until destroy");
        return actors[static_cast<size_t>(id)];
    }
    const Actor& actor(int id) const { return const_cast<State*>(this)->actor(id); }

    btRigidBody* dynamicBody(int id) {
        Actor& a = actor(id);
        return a.kind == ActorKind::Dynamic ? a.main.object.get() : nullptr;
    }

    void removePieces(Actor& a) {
        for (Piece& f : a.followers) world.removeRigidBody(f.object.get());
        world.removeRigidBody(a.main.object.get());
    }

    // Sleeping bodies do not notice that what held them moved or vanished: wake those near `object`.
    void wakeAround(const btVector3& lo, const btVector3& hi) {
        struct Waker : btBroadphaseAabbCallback {
            bool process(const btBroadphaseProxy* proxy) override {
                auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
                if (!o->isStaticOrKinematicObject()) o->activate(true);
                return true;
            }
        } waker;
        btVector3 pad(kWakeMargin, kWakeMargin, kWakeMargin);
        broadphase.aabbTest(lo - pad, hi + pad, waker);
    }

    void wakeAround(const btCollisionObject& object) {
        btVector3 lo, hi;
        object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
        wakeAround(lo, hi);
    }

    void wakeAround(const Actor& a) {
        btVector3 lo, hi;
        boundsOf(a, lo, hi);
        wakeAround(lo, hi);
        for (const Piece& f : a.followers) wakeAround(*f.object);
    }

    void placeFollowers(Actor& a, bool refreshBounds) {
        const btTransform& t = a.main.object->getWorldTransform();
        for (Piece& f : a.followers) {
            btTransform ft = t * f.offset;
            f.object->setWorldTransform(ft);
            f.object->setInterpolationWorldTransform(ft);
            if (refreshBounds) world.updateSingleAabb(f.object.get());
        }
    }

    ShapeRef refOf(const btCollisionObject* o, int childIndex) const {
        int id = o->getUserIndex();
        int piece = o->getUserIndex2();
        if (piece == kChunkPiece) {
            const Chunk& c = chunks[static_cast<size_t>(id)];
            if (childIndex < 0 || childIndex >= static_cast<int>(c.owner.size())) return {};
            return c.owner[static_cast<size_t>(childIndex)];
        }
        if (id < 0 || id >= static_cast<int>(actors.size()) || !actors[id].alive) return {};
        const Actor& a = actors[static_cast<size_t>(id)];
        const Piece& p = piece >= 0 ? a.followers[static_cast<size_t>(piece)] : a.main;
        if (!p.compound) return p.shapeOf.empty() ? ShapeRef{} : ShapeRef{id, p.shapeOf[0]};
        // A compound's child index; with one child any index means that child.
        if (p.shapeOf.size() == 1) return {id, p.shapeOf[0]};
        if (childIndex < 0 || childIndex >= static_cast<int>(p.shapeOf.size())) return {};
        return {id, p.shapeOf[static_cast<size_t>(childIndex)]};
    }

    btVector3 velocityAt(const btCollisionObject* o, const btVector3& point) const {
        if (o->getUserIndex2() == kChunkPiece) return {0, 0, 0};
        int id = o->getUserIndex();
        if (id < 0 || id >= static_cast<int>(actors.size()) || !actors[id].alive) return {0, 0, 0};
        const Actor& a = actors[static_cast<size_t>(id)];
        const btRigidBody& body = *a.main.object;
        btVector3 arm = point - body.getWorldTransform().getOrigin();
        switch (a.kind) {
        case ActorKind::Dynamic:
            return a.linearBefore + a.angularBefore.cross(arm);
        case ActorKind::Kinematic:
            return body.getLinearVelocity() + body.getAngularVelocity().cross(arm);
        case ActorKind::Static:
            break;
        }
        return {0, 0, 0};
    }
};

PhysicsBackend::PhysicsBackend() : state_(std::make_unique<State>()) {}
PhysicsBackend::~PhysicsBackend() = default;

void PhysicsBackend::setGravity(Vec3 g) {
    state_->gravity = bt(g);
    // The world passes it on to active bodies without BT_DISABLE_WORLD_GRAVITY (those with useGravity):
    // wake them all first, or a sleeping body would wake later under the old gravity.
    for (int id : state_->moving)
        if (btRigidBody* b = state_->dynamicBody(id)) b->activate(true);
    state_->world.setGravity(state_->gravity);
}

int PhysicsBackend::create(const ActorDesc& desc) {
    State& s = *state_;
    int id;
    if (!s.freeIds.empty()) {
        id = s.freeIds.back();
        s.freeIds.pop_back();
    } else {
        id = static_cast<int>(s.actors.size());
        s.actors.emplace_back();
    }
    State::Actor& a = s.actors[static_cast<size_t>(id)];
    a = State::Actor{};
    a.alive = true;
    a.kind = desc.kind;

    bool isStatic = desc.kind == ActorKind::Static;
    bool staticTrigger = isStatic && !desc.shapes.empty() && desc.shapes[0].trigger;
    std::vector<int> solids;
    std::vector<int> triggers;
    for (int i = 0; i < static_cast<int>(desc.shapes.size()); ++i) {
        // A static actor's shapes are all of one kind (see ActorDesc): it is a trigger as a whole.
        if (!isStatic && desc.shapes[static_cast<size_t>(i)].trigger)
            triggers.push_back(i);
        else
            solids.push_back(i);
    }

    State::Piece& m = a.main;
    m.shapeOf = solids;
    if (isStatic) {
        for (int i : solids) {
            const PhysicsShape& ps = desc.shapes[static_cast<size_t>(i)];
            m.children.push_back(makeShape(ps));
            a.shapePose.push_back(bt(ps.position, ps.rotation));
        }
        a.staticPose = bt(desc.position, desc.rotation);
        s.placeStatic(id, a, staticTrigger);
        s.wakeAround(a);
        return id;
    }
    // The main object: one plain shape when it sits at the actor's origin, else a compound.
    if (solids.size() == 1 && atOrigin(desc.shapes[static_cast<size_t>(solids[0])])) {
        m.shape = makeShape(desc.shapes[static_cast<size_t>(solids[0])]);
    } else {
        auto compound = std::make_unique<btCompoundShape>();
        for (int i : solids) {
            const PhysicsShape& ps = desc.shapes[static_cast<size_t>(i)];
            m.children.push_back(makeShape(ps));
            compound->addChildShape(bt(ps.position, ps.rotation), m.children.back().get());
        }
        m.compound = true;
        m.shape = std::move(compound);
    }

    float mass = desc.kind == ActorKind::Dynamic ? std::max(desc.mass, 0.0001f) : 0.0f;
    btVector3 inertia(0, 0, 0);
    if (mass > 0) {
        if (solids.empty())
            inertia = btVector3(0.1f, 0.1f, 0.1f) * mass; // a body with no solid shape: a 1 m ball
        else
            m.shape->calculateLocalInertia(mass, inertia);
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, m.shape.get(), inertia);
    info.m_startWorldTransform = bt(desc.position, desc.rotation);
    m.object = std::make_unique<btRigidBody>(info);
    btRigidBody& body = *m.object;
    body.setUserIndex(id);
    body.setUserIndex2(-1);

    Filter filter{0, 0}; // a body with no solid shape collides with nothing
    switch (desc.kind) {
    case ActorKind::Static:
        break; // placed in chunks above
    case ActorKind::Kinematic:
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setActivationState(DISABLE_DEACTIVATION);
        if (!solids.empty()) filter = kFilters[kFKinematicSolid];
        break;
    case ActorKind::Dynamic: {
        if (!solids.empty()) filter = kFilters[kFDynamic];
        // Continuous collision against solids for bodies that move more than their own thickness in
        // a step; triggers are never swept (see the fast-body note in PhysicsSystem).
        float thin = 1e30f;
        for (int i : solids) thin = std::min(thin, thinnest(desc.shapes[static_cast<size_t>(i)]));
        if (!solids.empty()) {
            body.setCcdMotionThreshold(thin);
            body.setCcdSweptSphereRadius(0.5f * thin);
        }
        break;
    }
    }
    s.world.addRigidBody(&body, filter.group, filter.mask);
    if (desc.kind == ActorKind::Dynamic) setMotion(id, desc.motion);

    for (int i : triggers) {
        const PhysicsShape& ps = desc.shapes[static_cast<size_t>(i)];
        State::Piece f;
        f.shapeOf = {i};
        f.shape = makeShape(ps);
        f.offset = bt(ps.position, ps.rotation);
        btRigidBody::btRigidBodyConstructionInfo finfo(0.0f, nullptr, f.shape.get(), btVector3(0, 0, 0));
        finfo.m_startWorldTransform = body.getWorldTransform() * f.offset;
        f.object = std::make_unique<btRigidBody>(finfo);
        btRigidBody& fo = *f.object;
        fo.setCollisionFlags(fo.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT |
                             btCollisionObject::CF_NO_CONTACT_RESPONSE);
        fo.setActivationState(DISABLE_DEACTIVATION);
        fo.setUserIndex(id);
        fo.setUserIndex2(static_cast<int>(a.followers.size()));
        fo.setIgnoreCollisionCheck(&body, true);
        body.setIgnoreCollisionCheck(&fo, true);
        s.world.addRigidBody(&fo, kFilters[kFBodyTrigger].group, kFilters[kFBodyTrigger].mask);
        a.followers.push_back(std::move(f));
    }
    if (!isStatic) s.moving.push_back(id);
    s.wakeAround(a);
    return id;
}

void PhysicsBackend::destroy(int id) {
    State& s = *state_;
    State::Actor& a = s.actor(id);
    s.wakeAround(a);
    if (a.kind == ActorKind::Static)
        s.unplaceStatic(a);
    else
        s.removePieces(a);
    a = State::Actor{};
    s.freeIds.push_back(id);
    std::erase(s.moving, id);
}

void PhysicsBackend::teleport(int id, Vec3 position, const Quat& rotation) {
    State& s = *state_;
    State::Actor& a = s.actor(id);
    s.wakeAround(a);
    btTransform t = bt(position, rotation);
    if (a.kind == ActorKind::Static) {
        // Moved in place: the chunk keeps the child (and so its contacts' child index) where it is.
        a.staticPose = t;
        for (size_t i = 0; i < a.placed.size(); ++i) {
            State::Chunk& c = s.chunks[static_cast<size_t>(a.placed[i].chunk)];
            c.shape->updateChildTransform(a.placed[i].child, t * a.shapePose[i], true);
            s.world.updateSingleAabb(c.object.get());
        }
        s.wakeAround(a);
        return;
    }
    btRigidBody& body = *a.main.object;
    body.setWorldTransform(t);
    // With the interpolation pose at the new place too there is no motion from the old one: nothing
    // is swept through, and a kinematic body gets no velocity from the jump.
    body.setInterpolationWorldTransform(t);
    if (a.kind == ActorKind::Kinematic) {
        body.setLinearVelocity({0, 0, 0});
        body.setAngularVelocity({0, 0, 0});
        body.setInterpolationLinearVelocity({0, 0, 0});
        body.setInterpolationAngularVelocity({0, 0, 0});
    }
    body.activate(true);
    s.world.updateSingleAabb(&body);
    s.placeFollowers(a, true);
    s.wakeAround(a);
}

void PhysicsBackend::moveKinematic(int id, Vec3 position, const Quat& rotation) {
    State::Actor& a = state_->actor(id);
    if (a.kind != ActorKind::Kinematic) return teleport(id, position, rotation);
    // Only the target pose: the step derives the velocity from the interpolation pose to this one.
    a.main.object->setWorldTransform(bt(position, rotation));
    a.main.object->activate(true);
    state_->placeFollowers(a, false);
}

void PhysicsBackend::pose(int id, Vec3& position, Quat& rotation) const {
    const State::Actor& a = state_->actor(id);
    const btTransform& t = a.kind == ActorKind::Static ? a.staticPose : a.main.object->getWorldTransform();
    position = fromBt(t.getOrigin());
    rotation = fromBt(t.getRotation());
}

Vec3 PhysicsBackend::linearVelocity(int id) const {
    const State::Actor& a = state_->actor(id);
    return a.kind == ActorKind::Static ? Vec3{} : fromBt(a.main.object->getLinearVelocity());
}

Vec3 PhysicsBackend::angularVelocity(int id) const {
    const State::Actor& a = state_->actor(id);
    return a.kind == ActorKind::Static ? Vec3{} : fromBt(a.main.object->getAngularVelocity());
}

void PhysicsBackend::setLinearVelocity(int id, Vec3 v) {
    if (btRigidBody* b = state_->dynamicBody(id)) {
        b->setLinearVelocity(bt(v));
        if (v != Vec3{}) b->activate(true);
    }
}

void PhysicsBackend::setAngularVelocity(int id, Vec3 v) {
    if (btRigidBody* b = state_->dynamicBody(id)) {
        b->setAngularVelocity(bt(v));
        if (v != Vec3{}) b->activate(true);
    }
}

void PhysicsBackend::addForce(int id, Vec3 force, ForceMode mode) {
    btRigidBody* b = state_->dynamicBody(id);
    if (!b || b->getInvMass() <= 0) return;
    btVector3 f = bt(force);
    float mass = 1.0f / b->getInvMass();
    b->activate(true);
    switch (mode) {
    case ForceMode::Force:
        b->applyCentralForce(f);
        break;
    case ForceMode::Acceleration:
        b->applyCentralForce(f * mass);
        break;
    case ForceMode::Impulse:
        b->applyCentralImpulse(f);
        break;
    case ForceMode::VelocityChange:
        b->applyCentralImpulse(f * mass);
        break;
    }
}

void PhysicsBackend::addTorque(int id, Vec3 torque, ForceMode mode) {
    btRigidBody* b = state_->dynamicBody(id);
    if (!b) return;
    btVector3 t = bt(torque);
    b->activate(true);
    // The mass-independent modes scale by the world inertia, so the body gets exactly that angular
    // acceleration or velocity change (before the rotation constraints).
    btMatrix3x3 inertia = b->getInvInertiaTensorWorld();
    bool invertible = std::fabs(inertia.determinant()) > 1e-12f;
    switch (mode) {
    case ForceMode::Force:
        b->applyTorque(t);
        break;
    case ForceMode::Impulse:
        b->applyTorqueImpulse(t);
        break;
    case ForceMode::Acceleration:
        if (invertible) b->applyTorque(inertia.inverse() * t);
        break;
    case ForceMode::VelocityChange:
        if (invertible) b->applyTorqueImpulse(inertia.inverse() * t);
        break;
    }
}

void PhysicsBackend::setMotion(int id, const BodyMotion& m) {
    btRigidBody* b = state_->dynamicBody(id);
    if (!b) return;
    b->setLinearFactor(bt(m.linearFactor));
    b->setAngularFactor(bt(m.angularFactor));
    b->setDamping(damping(m.drag, m.stepSeconds), damping(m.angularDrag, m.stepSeconds));
    if (m.useGravity) {
        b->setFlags(b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b->setGravity(state_->gravity);
    } else {
        b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b->setGravity({0, 0, 0});
    }
}

void PhysicsBackend::clearForces(int id) {
    if (btRigidBody* b = state_->dynamicBody(id)) b->clearForces();
}

void PhysicsBackend::wake(int id) {
    State::Actor& a = state_->actor(id);
    if (a.kind != ActorKind::Static) a.main.object->activate(true);
}

void PhysicsBackend::step(float seconds) {
    State& s = *state_;
    for (int id : s.moving) {
        State::Actor& a = s.actors[static_cast<size_t>(id)];
        if (a.kind != ActorKind::Dynamic) continue;
        a.linearBefore = a.main.object->getLinearVelocity();
        a.angularBefore = a.main.object->getAngularVelocity();
    }
    // No sub-steps: the caller runs its own fixed-step clock, one call per step.
    s.world.stepSimulation(seconds, 0, seconds);
    // Proxies that stood still for two steps join the broadphase's tree of fixed ones, which the
    // library then re-balances a few nodes a step for as many steps as it has leaves: after a load of
    // static geometry, a second or more of extra work in every step, scattered over the tree. Rebuilt
    // here at once instead (its leaves, which the proxies point at, are kept).
    if (s.broadphase.m_fixedleft > 0) {
        s.broadphase.m_sets[1].optimizeTopDown();
        s.broadphase.m_fixedleft = 0;
    }
    for (int id : s.moving) {
        State::Actor& a = s.actors[static_cast<size_t>(id)];
        if (!a.followers.empty()) s.placeFollowers(a, false);
    }
}

void PhysicsBackend::touching(float maxDistance, std::vector<TouchPoint>& out) const {
    const State& s = *state_;
    int count = s.dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = s.dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            if (p.getDistance() > maxDistance) continue;
            TouchPoint t;
            t.a = s.refOf(o0, p.m_index0);
            t.b = s.refOf(o1, p.m_index1);
            if (t.a.actor < 0 || t.b.actor < 0) continue;
            btVector3 mid = (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f;
            t.point = fromBt(mid);
            t.normal = fromBt(p.m_normalWorldOnB); // on b, pointing towards a
            t.distance = p.getDistance();
            t.velocityA = fromBt(s.velocityAt(o0, mid));
            t.velocityB = fromBt(s.velocityAt(o1, mid));
            out.push_back(t);
        }
    }
}

namespace {

// The exact entry of the segment from + (to - from) * t, t in [0, 1], into a box of these half extents
// at `at`. A segment that starts inside the box does not enter it, as with the library's own tests.
bool rayEntersBox(const btVector3& from, const btVector3& to, const btTransform& at, const btVector3& half,
                  btScalar& fraction, btVector3& normal) {
    const btTransform inv = at.inverse();
    const btVector3 a = inv * from;
    const btVector3 d = inv * to - a;
    btScalar enter = 0;
    btScalar leave = 1;
    int axis = -1;
    btScalar side = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < btScalar(1e-12)) {
            if (a[i] < -half[i] || a[i] > half[i]) return false; // parallel to this slab, outside it
            continue;
        }
        btScalar t0 = (-half[i] - a[i]) / d[i];
        btScalar t1 = (half[i] - a[i]) / d[i];
        btScalar s = -1; // entering through the face on the negative side
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1;
        }
        if (t0 > enter) {
            enter = t0;
            axis = i;
            side = s;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    if (axis < 0) return false; // inside from the start
    btVector3 local(0, 0, 0);
    local[axis] = side;
    fraction = enter;
    normal = at.getBasis() * local;
    return true;
}

} // namespace

std::optional<RayResult> PhysicsBackend::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                 bool hitTriggers) const {
    // The library's ray test against convex shapes is iterative, and against a long box (a road, a
    // verge hundreds of metres long) it misses one ray in five or reports the hit centimetres off.
    // Boxes, alone or in compounds, are therefore tested exactly here, as the broadphase offers them;
    // a compound's other children and every other shape go to the library's test.
    struct Callback : btCollisionWorld::ClosestRayResultCallback {
        Callback(const btVector3& from, const btVector3& to, bool triggers)
            : ClosestRayResultCallback(from, to), triggers(triggers) {
            m_collisionFilterGroup = kQuery;
            m_collisionFilterMask = kEverything;
            m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        }
        // The library asks this of every object whose bounds the ray crosses, and then tests the
        // object itself unless told not to: the tests done here report through the same callback.
        // (The library declares the hook const; the callback itself never is.)
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (!triggers && !o->hasContactResponse()) return false;
            auto& self = const_cast<Callback&>(*this);
            const btCollisionShape* shape = o->getCollisionShape();
            if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
                self.testBox(o, -1, o->getWorldTransform(), static_cast<const btBoxShape&>(*shape));
                return false;
            }
            if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return true;
            const auto& compound = static_cast<const btCompoundShape&>(*shape);
            for (int i = 0; i < compound.getNumChildShapes(); ++i) {
                const btCollisionShape* c = compound.getChildShape(i);
                btTransform at = o->getWorldTransform() * compound.getChildTransform(i);
                if (c->getShapeType() == BOX_SHAPE_PROXYTYPE) {
                    self.testBox(o, i, at, static_cast<const btBoxShape&>(*c));
                } else if (self.crosses(*c, at)) {
                    self.testing = i;
                    btTransform from(btMatrix3x3::getIdentity(), m_rayFromWorld);
                    btTransform to(btMatrix3x3::getIdentity(), m_rayToWorld);
                    btCollisionWorld::rayTestSingle(from, to, o, c, at, self);
                    self.testing = -1;
                }
            }
            return false;
        }
        // Whether the ray meets the child's bounds: a chunk's children are many, and mostly elsewhere.
        bool crosses(const btCollisionShape& shape, const btTransform& at) const {
            btVector3 lo, hi, normal;
            shape.getAabb(at, lo, hi);
            btScalar param = 1;
            return btRayAabb(m_rayFromWorld, m_rayToWorld, lo, hi, param, normal);
        }
        void testBox(const btCollisionObject* o, int index, const btTransform& at, const btBoxShape& box) {
            btScalar fraction;
            btVector3 normal;
            if (!rayEntersBox(m_rayFromWorld, m_rayToWorld, at, box.getHalfExtentsWithMargin(), fraction,
                              normal) ||
                fraction >= m_closestHitFraction)
                return;
            testing = index;
            btCollisionWorld::LocalRayResult result(o, nullptr, normal, fraction);
            addSingleResult(result, true);
            testing = -1;
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            // Compounds that the library tests name the child that was hit; the tests above say which
            // child they are testing; plain shapes have none.
            child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : testing;
            return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        }
        bool triggers;
        int child = -1;
        int testing = -1; // the compound child under one of our own tests
    };
    btVector3 from = bt(origin);
    btVector3 to = bt(origin + direction * maxDistance);
    Callback cb(from, to, hitTriggers);
    state_->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return std::nullopt;
    RayResult r;
    r.shape = state_->refOf(cb.m_collisionObject, cb.child);
    if (r.shape.actor < 0) return std::nullopt;
    r.point = fromBt(cb.m_hitPointWorld);
    r.normal = fromBt(cb.m_hitNormalWorld.normalized());
    r.distance = cb.m_closestHitFraction * maxDistance;
    return r;
}

void PhysicsBackend::overlapSphere(Vec3 center, float radius, bool hitTriggers,
                                   std::vector<ShapeRef>& out) const {
    if (!(radius > 0)) return;
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(center)));
    struct Callback : btCollisionWorld::ContactResultCallback {
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            if (!ContactResultCallback::needsCollision(proxy)) return false;
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return triggers || o->hasContactResponse();
        }
        btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper* w0, int, int index0,
                                 const btCollisionObjectWrapper* w1, int, int index1) override {
            if (p.getDistance() > 0) return 0;
            // The probe may be on either side.
            bool probeFirst = w0->getCollisionObject() == probe;
            const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
            ShapeRef ref = state->refOf(other, probeFirst ? index1 : index0);
            if (ref.actor >= 0) found->push_back(ref);
            return 0;
        }
        const State* state = nullptr;
        const btCollisionObject* probe = nullptr;
        std::vector<ShapeRef>* found = nullptr;
        bool triggers = false;
    } cb;
    cb.m_collisionFilterGroup = kQuery;
    cb.m_collisionFilterMask = kEverything;
    cb.state = state_.get();
    cb.probe = &probe;
    cb.found = &out;
    cb.triggers = hitTriggers;
    state_->world.contactTest(&probe, cb);
}

} // namespace engine
