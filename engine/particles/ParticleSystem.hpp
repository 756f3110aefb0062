// engine/particles/ParticleSystem.hpp — bursts and streams of particles in game time, with trigger reports.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Vec3.hpp"

namespace engine {

class Object;
class World;
template <class T>
class Reflector;

// The colour a particle has at birth and at the end of its life; it goes linearly from one to the
// other over its lifetime (alpha included, so a puff can fade out).
struct ColorOverLife {
    Color start = Color::white();
    Color end = Color::white();

    static void reflect(Reflector<ColorOverLife>& r);
    bool operator==(const ColorOverLife&) const = default;
};

// One live particle, in world space.
struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0;      // seconds lived
    float lifetime = 1; // seconds it lives
    float size = 1;     // metres across
    Color color;        // as of the last update
    uint64_t serial = 0;
    std::vector<Ref<Object>> entered; // trigger objects it has been reported in (each once)
    std::vector<Ref<Object>> struck;  // objects whose colliders it was reported to its own system for
};

// A cycle lasts `duration` seconds of game time: `burst` particles are born at its start and
// `emissionRate` a second through it; a looping system starts the next cycle at once, another one
// stops emitting at its end. Particles are born at the object's position, moving at `startSpeed`
// in a random direction within `spread` degrees of the object's forward (+z; 0 a straight jet, 180
// every way), and live `lifetime` seconds, pulled down by `gravity` m/s² and coloured by
// colorOverLife. They live in world space: moving the emitter leaves them where they are.
//
// Time: everything runs in game time in the every-frame call, so a system holds still at time scale 0.
// Switching: a system that stops being live (disabled, its object deactivated) loses its particles
// and stops; `playOnAwake` plays it each time it becomes live.
//
// Trigger reports: with sendCollisionMessages, after each update every live particle is tested as a
// sphere of collisionRadius against the physics world's colliders; when it first overlaps an object
// that has a live trigger collider (not this system's own object or its children), every component
// of that object hears onParticleCollision with Contact.other = this system's object,
// otherCollider = this system, point = the particle's position, and normal against its travel.
// Each particle is reported once per trigger object, however long it stays inside. Reports are
// gathered first and delivered after the update, so a callback may stop, clear or destroy freely.
// (The query reports objects, so an object with both a solid and a trigger collider counts as a
// trigger wherever either is overlapped.)
//
// Hit reports, the other way round: with sendCollisionMessages, when a particle first overlaps an object
// that has any live collider, solid or trigger (again not this system's own object or its children),
// every component of this system's own object hears onParticleCollision with Contact.other = the object
// hit, otherCollider = its first live collider, point = the particle's position, and normal against the
// particle's travel: an effect can tell what its sparks struck. Once per particle per object; gathered
// and delivered with the trigger reports (triggers' own first, then the system's own object).
class ParticleSystem : public Component {
public:
    float emissionRate = 10.0f; // particles a second through a cycle
    int burst = 0;              // particles at the start of each cycle
    float lifetime = 2.0f;      // seconds
    float startSpeed = 3.0f;    // m/s
    float spread = 25.0f;       // degrees from the forward axis
    float gravity = 0.0f;       // m/s² downwards (negative: rising smoke)
    float startSize = 0.3f;     // metres
    ColorOverLife colorOverLife;
    bool looping = true;
    bool playOnAwake = true;
    float duration = 5.0f; // seconds of one cycle
    int maxParticles = 1000;
    bool sendCollisionMessages = false;
    float collisionRadius = 0.05f; // metres

    static void reflect(Reflector<ParticleSystem>& r);

    // Starts a new cycle from its beginning (the burst fires again); live particles carry on.
    void Play();
    // Stops emitting; live particles live out their lifetimes.
    void Stop();
    // Removes every live particle at once.
    void Clear();
    // Emitting: played and not stopped, and (not looping) its cycle not over.
    bool isPlaying() const { return playing_; }
    // Emitting, or particles still alive.
    bool isAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Emits `count` particles now, whether playing or not (an impact puff from game code).
    void Emit(int count);

    // The live systems of `world`, for drawing (unordered).
    static std::vector<ParticleSystem*> liveSystems(const World& world);

    ~ParticleSystem() override;

protected:
    void onCreated() override;
    void onEnabled() override;
    void onUpdate() override;
    void onDisabled() override;

private:
    struct Report {
        Ref<Object> receiver;
        Contact contact;
    };
    void emitOne();
    void reportTriggers(); // trigger reports and hit reports, see above

    Random random_;
    std::vector<Particle> particles_;
    std::vector<Report> reports_; // scratch of reportTriggers
    double cycleTime_ = 0;        // seconds into the current cycle
    double pending_ = 0;          // fractional particles owed to the stream
    uint64_t nextSerial_ = 0;
    bool playing_ = false;
    int liveIndex_ = -1; // slot in the live list
};

} // namespace engine
