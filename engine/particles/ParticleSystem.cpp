// engine/particles/ParticleSystem.cpp — emission cycles, integration, lifetimes and trigger reports.
#include "engine/particles/ParticleSystem.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/math/Quat.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsSystem.hpp"

namespace engine {

namespace {
// Simulates particles and keeps a process-wide list of the systems that are enabled. onEnabled
// joins that list and may call Play; each onUpdate ages, removes and moves the existing particles,
// emits new ones through Emit and emitOne, then lets reportTriggers query the physics world.
// Emission follows integration, so a particle born inside an update starts at age 0 and first
// moves in the next one. onDisabled leaves the list and drops the particles.
constexpr float kPi = 3.14159265358979f;
// Ages are sums of frame deltas: a lifetime of 1 s is over after sixty steps of 1/60 s, as waits are.
constexpr float kAgeTolerance = 1e-6f;

// Every live system of the process; each knows its slot, so leaving is O(1).
std::vector<ParticleSystem*>& liveList() {
    static std::vector<ParticleSystem*> list;
    return list;
}

Color mix(const Color& a, const Color& b, float t) {
    // t is not clamped here; onUpdate passes a value already held to 0..1.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

bool hasLiveTrigger(const Object& o) {
    for (const Collider* c : o.getComponents<Collider>())
        if (c->isTrigger && c->isLive()) return true;
    return false;
}

// The object's first live collider, solid or trigger; null when it has none.
Collider* firstLiveCollider(const Object& o) {
    for (Collider* c : o.getComponents<Collider>())
        if (c->isLive()) return c;
    return nullptr;
}

bool contains(const std::vector<Ref<Object>>& list, const Ref<Object>& o) {
    return std::find(list.begin(), list.end(), o) != list.end();
}
} // namespace

void ColorOverLife::reflect(Reflector<ColorOverLife>& r) {
    r.field("start", &ColorOverLife::start).field("end", &ColorOverLife::end);
}

void ParticleSystem::reflect(Reflector<ParticleSystem>& r) {
    // Settings and the four control methods are exposed; running state such as the particles, the
    // cycle time and the random sequence is left out.
    r.field("emissionRate", &ParticleSystem::emissionRate)
        .field("burst", &ParticleSystem::burst)
        .field("lifetime", &ParticleSystem::lifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("spread", &ParticleSystem::spread)
        .field("gravity", &ParticleSystem::gravity)
        .field("startSize", &ParticleSystem::startSize)
        .field("colorOverLife", &ParticleSystem::colorOverLife)
        .field("looping", &ParticleSystem::looping)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("duration", &ParticleSystem::duration)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("sendCollisionMessages", &ParticleSystem::sendCollisionMessages)
        .field("collisionRadius", &ParticleSystem::collisionRadius)
        .method("Play", &ParticleSystem::Play)
        .method("Stop", &ParticleSystem::Stop)
        .method("Clear", &ParticleSystem::Clear)
        .method("Emit", &ParticleSystem::Emit);
}

std::vector<ParticleSystem*> ParticleSystem::liveSystems(const World& world) {
    std::vector<ParticleSystem*> out;
    // The list spans every world in the process, so systems are picked by the address of their
    // world.
    for (ParticleSystem* s : liveList())
        if (&s->world() == &world) out.push_back(s);
    return out;
}

ParticleSystem::~ParticleSystem() {
    // Without this the list would keep a dangling pointer. After a normal onDisabled the index is
    // already -1 and nothing happens.
    if (liveIndex_ >= 0) onDisabled();
}

void ParticleSystem::onCreated() {
    // Each system draws from its own sequence, seeded from the world's effects stream, so a run stays
    // deterministic, one system's emission does not shift another's, and no effect shifts the game's
    // own draws (an enemy's spawn point, say).
    random_.setSeed(world().effectsRandom().next());
}

void ParticleSystem::onEnabled() {
    // Read before the push, so it equals the slot about to be filled: with three systems listed,
    // this one gets 3.
    liveIndex_ = static_cast<int>(liveList().size());
    liveList().push_back(this);
    if (playOnAwake) Play();
}

void ParticleSystem::onDisabled() {
    auto& list = liveList();
    if (liveIndex_ >= 0 && liveIndex_ < static_cast<int>(list.size()) && list[liveIndex_] == this) {
        // The last entry fills the hole: removing A from A, B, C leaves C, B, and C's index
        // becomes 0. If this system is itself last, the next line writes its own index back, so
        // the reset to -1 has to come afterwards.
        list[liveIndex_] = list.back();
        list[liveIndex_]->liveIndex_ = liveIndex_;
        list.pop_back();
    }
    liveIndex_ = -1;
    playing_ = false;
    particles_.clear();
}

void ParticleSystem::Play() {
    playing_ = true;
    cycleTime_ = 0;
    // Drops the fraction owed from an earlier run, so the stream starts from zero along with the
    // cycle.
    pending_ = 0;
    Emit(burst);
}

void ParticleSystem::Stop() {
    playing_ = false;
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::Emit(int count) {
    // Particles over the cap are dropped, not queued: with 995 alive, a cap of 1000 and a count of
    // 10, five are born. A zero or negative count does nothing.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) emitOne();
}

void ParticleSystem::emitOne() {
    // Uniform over the spherical cap within `spread` of forward: cos(theta) uniform.
    float cap = std::cos(std::clamp(spread, 0.0f, 180.0f) * kPi / 180.0f);
    // At spread 90 cap is about 0, so a draw of 0.25 gives cosTheta 0.75, about 41 degrees off
    // forward. At spread 0 cap is 1 and the draw has no effect.
    float cosTheta = 1.0f - random_.value() * (1.0f - cap);
    // Rounding could push the difference slightly below zero, and the square root would then be
    // NaN.
    float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    // Second of two draws per particle; changing their number or order changes every later
    // particle of a seeded run.
    float phi = random_.value() * 2.0f * kPi;
    Vec3 local{sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};

    Particle p;
    p.position = transform().position();
    p.velocity = transform().rotation() * local * startSpeed;
    // Lifetime and size are fixed at birth, while gravity and the colours are read from the system
    // on each update, so editing those also affects particles already in flight.
    p.lifetime = lifetime;
    p.size = startSize;
    p.color = colorOverLife.start;
    p.serial = ++nextSerial_;
    particles_.push_back(std::move(p));
}

void ParticleSystem::onUpdate() {
    float dt = static_cast<float>(world().deltaTime());
    // Emission and trigger reports are skipped as well.
    if (dt <= 0) return; // paused: every particle holds where it is

    for (Particle& p : particles_) p.age += dt;
    // Expired particles go before the motion and report steps, so they neither move nor report in
    // the update that ends them.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime - kAgeTolerance; });
    for (Particle& p : particles_) {
        // Velocity changes first and the new value moves the particle: from rest, with gravity 10
        // and dt 0.1, it falls 0.1 m in the first step.
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
        float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
        p.color = mix(colorOverLife.start, colorOverLife.end, t);
    }

    if (playing_) {
        // The lower bound keeps a zero duration from giving empty parts, which would never use up
        // the frame.
        double cycle = std::max(duration, 1e-3f);
        double left = dt;
        // One frame may span several cycles. With duration 5, cycleTime_ 4.98 and dt 0.05, the
        // first pass takes 0.02 and ends the cycle; if looping, a second pass spends the other
        // 0.03 in the next.
        while (left > 0 && playing_) {
            // The part of this frame that falls in the current cycle.
            double part = std::min(left, cycle - cycleTime_);
            pending_ += emissionRate * part;
            // The fraction stays in pending_: a rate of 10 at 1/60 s adds about 0.167 a frame, so
            // one particle is born every sixth frame. The small addend keeps a sum just short of a
            // whole number from waiting another frame.
            int due = static_cast<int>(std::floor(pending_ + 1e-9));
            pending_ -= due;
            Emit(due);
            cycleTime_ += part;
            left -= part;
            if (cycleTime_ >= cycle - 1e-9) {
                if (looping) {
                    // pending_ is kept across the wrap, so the stream's rate stays even from cycle
                    // to cycle.
                    cycleTime_ = 0;
                    Emit(burst);
                } else {
                    playing_ = false;
                }
            }
        }
    }

    // Stays last: the callbacks it triggers may clear or destroy this system.
    if (sendCollisionMessages) reportTriggers();
}

void ParticleSystem::reportTriggers() {
    PhysicsSystem* physics = PhysicsSystem::of(world());
    if (!physics || particles_.empty()) return;
    reports_.clear();
    std::vector<Report> own; // to this system's own object, delivered after the triggers'
    Object& self = object();
    for (Particle& p : particles_) {
        for (const Ref<Object>& hit : physics->overlapSphere(p.position, collisionRadius, true)) {
            Object* o = hit.get();
            if (!o || o == &self || o->isChildOf(self)) continue;
            Contact contact;
            contact.point = p.position;
            contact.normal = -p.velocity.normalized();
            contact.relativeSpeed = p.velocity.length();
            if (hasLiveTrigger(*o) && !contains(p.entered, hit)) {
                p.entered.push_back(hit);
                Report r;
                r.receiver = hit;
                r.contact = contact;
                r.contact.other = self.ref();
                r.contact.otherCollider = Ref<Component>(this);
                reports_.push_back(r);
            }
            if (Collider* collider = firstLiveCollider(*o); collider && !contains(p.struck, hit)) {
                p.struck.push_back(hit);
                Report r;
                r.receiver = self.ref();
                r.contact = contact;
                r.contact.other = hit;
                r.contact.otherCollider = Ref<Component>(collider);
                own.push_back(r);
            }
        }
    }
    // Delivered only now: a callback may clear this system, destroy objects or deactivate them, so
    // every receiver and hearer is looked up again through its handle.
    std::vector<Report> reports;
    reports.swap(reports_);
    reports.insert(reports.end(), own.begin(), own.end());
    for (const Report& r : reports) {
        Object* receiver = r.receiver.get();
        if (!receiver) continue;
        std::vector<Ref<Component>> hearers;
        for (const auto& c : receiver->components()) hearers.emplace_back(c.get());
        for (const Ref<Component>& c : hearers)
            if (Component* h = c.get()) h->deliverParticleCollision(r.contact);
    }
}

} // namespace engine
