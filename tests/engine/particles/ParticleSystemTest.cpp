// tests/engine/particles/ParticleSystemTest.cpp — bursts, streams, cycles, lifetimes, game time, the
// drawn quads, trigger reports once per particle per trigger volume, and hit reports to the emitter's own
// object once per particle per object struck.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/SceneLoader.hpp"
#include "engine/data/TypeRegistry.hpp"
#include "engine/particles/ParticleRenderer.hpp"
#include "engine/particles/ParticleSystem.hpp"
#include "engine/particles/ParticleTypes.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/physics/SphereCollider.hpp"

namespace particlestest {
namespace {

using engine::Vec3;

// Writes down every particle report its object hears.
class Hits : public engine::Component {
public:
    // Each report is copied in arrival order, so a test can check both how many came and what the
    // first one held.
    std::vector<engine::Contact> heard;

protected:
    void onParticleCollision(const engine::Contact& c) override { heard.push_back(c); }
};

class ParticleTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order: the physics system goes first, then the world it was
    // installed in, then the log capture.
    engine::LogCapture capture;
    engine::World world;
    std::unique_ptr<engine::PhysicsSystem> physics = engine::PhysicsSystem::install(world);

    // A system that plays only when asked, with no stream unless the test sets one.
    engine::ParticleSystem* emitter(Vec3 at = {}, Vec3 euler = {}) {
        // The returned component is meant to be configured before Play, because Play fires the
        // burst at once with the values set by then.
        engine::Object* o = world.createObject("Emitter");
        o->transform().setPosition(at);
        o->transform().setEulerAngles(euler);
        auto* ps = o->addComponent<engine::ParticleSystem>();
        ps->playOnAwake = false;
        ps->emissionRate = 0;
        return ps;
    }
    // The box is centred on its position and size is its full extent, so a trigger at z = 4 with
    // size 2 spans z = 3 to 5. The tests below derive their hit ranges this way.
    engine::Object* trigger(const std::string& name, Vec3 at, Vec3 size) {
        engine::Object* o = world.createObject(name);
        o->transform().setPosition(at);
        auto* box = o->addComponent<engine::BoxCollider>();
        box->size = size;
        box->isTrigger = true;
        return o;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame();
    }
};

TEST_F(ParticleTest, BurstBornAtOnceAndGoneAfterItsLifetime) {
    engine::ParticleSystem* ps = emitter();
    ps->burst = 12;
    ps->lifetime = 1.0f;
    ps->looping = false;
    // The half-second cycle is over before the one-second lifetimes are, so at frame 60 neither a
    // running cycle nor a living particle remains to keep isAlive true.
    ps->duration = 0.5f;
    ps->Play();
    EXPECT_EQ(ps->particleCount(), 12);
    frames(59);
    EXPECT_EQ(ps->particleCount(), 12);
    frames(1); // sixty steps of 1/60 s make the second
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isAlive());
}

// Effects draw from a stream of their own: however many systems are created and played, the game's
// seeded integers come out the same, so adding an effect moves no enemy. Each run of a seed still
// scatters its particles the same way.
TEST(ParticleRandom, EffectsNeverDrawTheGamesSeededIntegers) {
    // Eight of the game's draws, with `systems` effects created and played between the first ones;
    // the first particle's velocity of each effect goes to `scatter`.
    auto run = [](int systems, std::vector<Vec3>& scatter) {
        // Every run starts from the same seed, so any difference between two runs can only come
        // from the effects.
        engine::World world(7);
        std::vector<uint64_t> game;
        for (int i = 0; i < 8; ++i) {
            // Effects are created between draws, not ahead of them all: with four systems, draws 0
            // to 3 each follow a new effect and draws 4 to 7 happen while those effects exist. One
            // number taken from the game's generator would shift every later value.
            if (i < systems) {
                auto* ps = world.createObject("Effect")->addComponent<engine::ParticleSystem>();
                ps->burst = 20;
                ps->Play();
                // Play has already born the burst of 20, so front() is valid here without running
                // a frame.
                scatter.push_back(ps->particles().front().velocity);
            }
            game.push_back(world.random().next());
            // Stepping the world between draws also exposes an effect that takes random numbers
            // while updating, not just while starting.
            world.frame();
        }
        return game;
    };
    std::vector<Vec3> none;
    std::vector<Vec3> first;
    std::vector<Vec3> again;
    std::vector<uint64_t> plain = run(0, none);
    EXPECT_EQ(run(4, first), plain);
    run(4, again);
    // The velocities must match exactly, with no tolerance: the same seed has to reproduce the
    // same scatter, effect by effect.
    EXPECT_EQ(first, again);
}

TEST_F(ParticleTest, StreamEmitsItsRateThroughACycle) {
    struct Case {
        const char* name;
        bool looping;
        float seconds;
        int expected; // particles born after the first burst (they outlive the run)
        bool playing;
    };
    // At 20 a second, half a second gives 10 births and the full two-second cycle gives 40.
    // Without looping the total stays at 40 after three seconds. With looping the stream gives 60,
    // and the second cycle, starting at two seconds, adds another burst of 5.
    const Case cases[] = {
        {"half a cycle", false, 0.5f, 10, true},
        {"one cycle, not looping", false, 2.0f, 40, false},
        {"past the cycle, not looping", false, 3.0f, 40, false},
        {"past the cycle, looping (burst again)", true, 3.0f, 60 + 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ParticleSystem* ps = emitter();
        ps->emissionRate = 20;
        ps->burst = 5;
        ps->duration = 2.0f;
        // Nothing may expire within the longest run of three seconds, so the living count equals
        // the number born.
        ps->lifetime = 100;
        ps->looping = c.looping;
        ps->Play();
        // Rounding guards against a product such as 119.999 being cut down to one frame too few.
        frames(static_cast<int>(std::lround(c.seconds * 60)));
        // The extra 5 is the burst fired by Play, which the table leaves out. The looping case
        // therefore ends at 65 + 5 = 70.
        EXPECT_EQ(ps->particleCount(), c.expected + 5);
        EXPECT_EQ(ps->isPlaying(), c.playing);
        // The cases share one world, so each emitter is removed, and a frame run, before the next
        // is made.
        world.destroy(&ps->object());
        world.frame();
    }
}

TEST_F(ParticleTest, StopEndsEmissionAndParticlesLiveOut) {
    engine::ParticleSystem* ps = emitter();
    ps->emissionRate = 30;
    ps->lifetime = 0.5f;
    ps->Play();
    frames(30);
    // Half a second at 30 a second gives about 15 births. The loose bound allows for the oldest,
    // which reach their half-second lifetime around this frame.
    ASSERT_GT(ps->particleCount(), 10);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    int left = ps->particleCount();
    frames(1);
    // The count may fall as old particles expire but may not rise, since nothing is born after
    // Stop.
    EXPECT_LE(ps->particleCount(), left);
    EXPECT_GT(ps->particleCount(), 0);
    // With the frame above this makes 31 frames, just over the 30 that a half-second lifetime
    // lasts, so even a particle born right before Stop is gone.
    frames(30);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleTest, HeldAtTimeScaleZero) {
    engine::ParticleSystem* ps = emitter();
    ps->emissionRate = 30;
    ps->burst = 3;
    ps->lifetime = 0.5f;
    ps->Play();
    frames(5);
    world.setTimeScale(0);
    int count = ps->particleCount();
    Vec3 first = ps->particles().front().position;
    // These frames would be two seconds at normal speed, four times the lifetime. An unchanged
    // count and position show that ageing, emission and movement all follow game time.
    frames(120);
    EXPECT_EQ(ps->particleCount(), count);
    EXPECT_EQ(ps->particles().front().position, first);
    world.setTimeScale(1);
    frames(60);
    // The count at the hold is the burst of 3 plus the two or so streamed in five frames. After a
    // second of running, the stream alone sustains about 30 x 0.5 = 15.
    EXPECT_NE(ps->particleCount(), count); // the old ones expired, new ones came
}

TEST_F(ParticleTest, ParticlesFlyWithinTheConeAndFallWithGravity) {
    // Facing +x (yaw 90), a 20° cone.
    engine::ParticleSystem* ps = emitter({0, 10, 0}, {0, 90, 0});
    ps->burst = 200;
    ps->spread = 20;
    ps->startSpeed = 5;
    ps->gravity = 10;
    ps->lifetime = 10;
    ps->looping = false;
    ps->Play();
    // Directions are checked before any frame runs, while gravity has not yet bent them. The
    // spread is measured from the axis: a particle may lean up to 20 degrees from +x, so its x
    // component is at least cos 20, about 0.94. The divisor converts degrees to radians.
    for (const engine::Particle& p : ps->particles()) {
        Vec3 d = p.velocity.normalized();
        EXPECT_GE(d.x, std::cos(20.0f / 57.29578f) - 1e-4f);
        EXPECT_NEAR(p.velocity.length(), 5.0f, 1e-3f);
    }
    float vy = ps->particles().front().velocity.y;
    frames(60);
    // Positive gravity pulls down: 10 a second for 60 frames of 1/60 s takes 10 off the y
    // velocity. The ten-second lifetime and the single burst keep the same particle at the front.
    EXPECT_NEAR(ps->particles().front().velocity.y, vy - 10.0f, 1e-3f);
}

TEST_F(ParticleTest, ColourGoesFromStartToEndOverLife) {
    engine::ParticleSystem* ps = emitter();
    ps->burst = 1;
    ps->lifetime = 1.0f;
    ps->colorOverLife = {{1, 0, 0, 1}, {0, 0, 1, 0}};
    ps->Play();
    EXPECT_EQ(ps->particles().front().color, (engine::Color{1, 0, 0, 1}));
    // Thirty frames are half of the one-second life, so each channel that changes stands midway
    // between its two ends: red 1 to 0, blue 0 to 1 and alpha 1 to 0 all read 0.5.
    frames(30);
    engine::Color c = ps->particles().front().color;
    EXPECT_NEAR(c.r, 0.5f, 1e-3f);
    EXPECT_NEAR(c.b, 0.5f, 1e-3f);
    EXPECT_NEAR(c.a, 0.5f, 1e-3f);
}

TEST_F(ParticleTest, PlayOnAwakePlaysWhenLiveAndDeactivationClears) {
    engine::Object* o = world.createObject("Smoke");
    // The object is switched off before the component is added, so the fields can be set before
    // the system goes live. Activation then starts it with no call to Play.
    o->setActive(false);
    auto* ps = o->addComponent<engine::ParticleSystem>();
    ps->burst = 4;
    ps->lifetime = 10;
    EXPECT_FALSE(ps->isPlaying());
    o->setActive(true);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 4);
    EXPECT_EQ(engine::ParticleSystem::liveSystems(world).size(), 1u);
    o->setActive(false);
    // Deactivation drops the particles at once, although their ten-second lifetimes have barely
    // begun, and takes the system off the world's live list.
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(engine::ParticleSystem::liveSystems(world).empty());
}

TEST_F(ParticleTest, QuadsFaceTheCameraFarthestFirst) {
    engine::ParticleSystem* ps = emitter();
    ps->startSpeed = 0;
    ps->startSize = 0.5f;
    ps->lifetime = 10;
    ps->Emit(1);
    // Moving the emitter leaves the first particle where it was born. The two then stand at z = 0
    // and z = 10, which is 5 and 15 from the camera at z = -5. They were emitted nearest first, so
    // the expected order needs a real sort.
    ps->transform().setPosition({0, 0, 10});
    ps->Emit(1);
    Vec3 camera{0, 0, -5};
    engine::Quat look = engine::Quat::lookRotation({0, 0, 1});
    std::vector<engine::ParticleQuad> quads;
    engine::ParticleRenderer::collect(world, camera, look, quads);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_NEAR(quads[0].distance, 15.0f, 1e-4f);
    EXPECT_NEAR(quads[1].distance, 5.0f, 1e-4f);
    // The quad's front (-z of the mesh) turns towards the camera; its size is the particle's.
    engine::MeshData mesh = engine::ParticleRenderer::quadMesh();
    Vec3 a = quads[1].model.transformPoint(mesh.positions[0]);
    Vec3 b = quads[1].model.transformPoint(mesh.positions[1]);
    Vec3 c = quads[1].model.transformPoint(mesh.positions[2]);
    // The cross product of two edges of the mesh's first three vertices gives the facing side,
    // which depends on their winding. Swapping two of these vertices would flip the result.
    Vec3 front = engine::cross(b - a, c - a).normalized();
    EXPECT_NEAR(engine::dot(front, (camera - Vec3{0, 0, 0}).normalized()), 1.0f, 1e-4f);
    EXPECT_NEAR((b - a).length(), 0.5f, 1e-4f);
}

class TriggerTest : public ParticleTest {
protected:
    // A slow jet along +z through two trigger volumes.
    engine::ParticleSystem* jet() {
        engine::ParticleSystem* ps = emitter();
        // With no spread, all particles of a burst share one path and reach each volume in the
        // same frame. At 6 m/s they move 0.1 m a frame and could cover 18 m in their lifetime,
        // beyond the farthest volume used below, which ends at z = 11.
        ps->spread = 0;
        ps->startSpeed = 6;
        ps->lifetime = 3;
        ps->sendCollisionMessages = true;
        return ps;
    }
};

TEST_F(TriggerTest, EachParticleIsReportedOncePerTriggerItEnters) {
    Hits* near = trigger("Near", {0, 0, 4}, {2, 2, 2})->addComponent<Hits>();
    Hits* far = trigger("Far", {0, 0, 10}, {2, 2, 2})->addComponent<Hits>();
    engine::ParticleSystem* ps = jet();
    ps->burst = 3;
    ps->looping = false;
    ps->Play();
    frames(150); // 15 m of travel: through both and out
    // A particle spends about 20 frames crossing a 2 m box, so exactly three reports for three
    // particles means that staying inside does not report again.
    ASSERT_EQ(near->heard.size(), 3u);
    ASSERT_EQ(far->heard.size(), 3u);
    const engine::Contact& c = near->heard.front();
    // Seen from the trigger, the other side is the emitter's object, and the particle system
    // itself stands in as the other collider.
    EXPECT_EQ(c.other.get(), &ps->object());
    EXPECT_EQ(c.otherCollider.get(), ps);
    EXPECT_GE(c.point.z, 3.0f - 0.1f);
    EXPECT_LE(c.point.z, 5.0f);
    // The normal points back against the flight, towards the emitter.
    EXPECT_NEAR(c.normal.z, -1.0f, 1e-4f);
    EXPECT_NEAR(c.relativeSpeed, 6.0f, 1e-3f);
}

TEST_F(TriggerTest, SolidCollidersAndTheSwitchedOffHearNothingAndTheEmitterIsNoTargetOfItself) {
    engine::Object* wall = world.createObject("Wall");
    wall->transform().setPosition({0, 0, 4});
    wall->addComponent<engine::BoxCollider>()->size = {2, 2, 2};
    Hits* solid = wall->addComponent<Hits>();

    engine::ParticleSystem* ps = jet();
    // This trigger sits on the emitter, so every particle is born inside it and would report at
    // once if the emitter's own object were not left out.
    auto* own = ps->object().addComponent<engine::SphereCollider>();
    own->isTrigger = true;
    Hits* self = ps->object().addComponent<Hits>();

    Hits* quiet = trigger("Quiet", {0, 0, 8}, {2, 2, 2})->addComponent<Hits>();
    ps->sendCollisionMessages = false;
    ps->burst = 2;
    ps->looping = false;
    ps->Play();
    frames(150);
    EXPECT_TRUE(solid->heard.empty());
    EXPECT_TRUE(self->heard.empty());
    EXPECT_TRUE(quiet->heard.empty());

    ps->sendCollisionMessages = true;
    // Particles left from the silent run are already about 15 m out, past both boxes, so only the
    // new pair can add reports.
    ps->Play();
    frames(150);
    EXPECT_TRUE(solid->heard.empty());
    // The quiet trigger lies behind the wall, so these two reports also show that a solid collider
    // does not stop particles.
    EXPECT_EQ(quiet->heard.size(), 2u);
    // The emitter hears what its particles struck, never its own collider, which they start inside.
    ASSERT_EQ(self->heard.size(), 4u);
    for (const engine::Contact& c : self->heard) EXPECT_NE(c.other.get(), &ps->object());
}

TEST_F(TriggerTest, TheEmitterHearsEachObjectStruckOncePerParticle) {
    engine::Object* wall = world.createObject("Wall");
    wall->transform().setPosition({0, 0, 4});
    auto* wallBox = wall->addComponent<engine::BoxCollider>();
    wallBox->size = {2, 2, 2};
    engine::Object* gate = trigger("Gate", {0, 0, 10}, {2, 2, 2});
    engine::Object* off = trigger("Off", {0, 0, 7}, {2, 2, 2});
    // This box spans z = 6 to 8, right in the jet's path, so only its being disabled keeps it out
    // of the reports.
    off->getComponent<engine::BoxCollider>()->setEnabled(false);

    engine::ParticleSystem* ps = jet();
    Hits* self = ps->object().addComponent<Hits>();
    ps->burst = 3;
    ps->looping = false;
    ps->Play();
    frames(150); // through the wall, past the switched-off box, through the gate and out

    // Three particles times two objects struck. The loop below sorts reports by object, so no
    // order between wall and gate is assumed.
    ASSERT_EQ(self->heard.size(), 6u);
    int wallHits = 0, gateHits = 0;
    for (const engine::Contact& c : self->heard) {
        // For the emitter the roles are reversed: the other side is now the object struck and its
        // collider, while the normal still points against the flight.
        if (c.other.get() == wall) {
            ++wallHits;
            EXPECT_EQ(c.otherCollider.get(), wallBox);
            EXPECT_GE(c.point.z, 3.0f - 0.1f);
            EXPECT_LE(c.point.z, 5.0f);
            EXPECT_NEAR(c.normal.z, -1.0f, 1e-4f);
            EXPECT_NEAR(c.relativeSpeed, 6.0f, 1e-3f);
        }
        if (c.other.get() == gate) ++gateHits;
    }
    EXPECT_EQ(wallHits, 3);
    EXPECT_EQ(gateHits, 3);
}

TEST_F(TriggerTest, AHitCallbackMayClearTheEmitter) {
    engine::Object* wall = world.createObject("Wall");
    wall->transform().setPosition({0, 0, 3});
    wall->addComponent<engine::BoxCollider>()->size = {2, 2, 2};
    engine::ParticleSystem* ps = jet();

    // Clears its own system on the first report: the rest of the frame's reports still arrive safely.
    class ClearOnHit : public engine::Component {
    public:
        engine::ParticleSystem* system = nullptr;
        int heard = 0;

    protected:
        void onParticleCollision(const engine::Contact&) override {
            ++heard;
            // This empties the particle list while three reports are still to be delivered, so
            // delivery cannot depend on that list.
            system->Clear();
        }
    };
    auto* clearer = ps->object().addComponent<ClearOnHit>();
    // The pointer must be set before the first hit, because the callback uses it without a null
    // check.
    clearer->system = ps;
    ps->burst = 4;
    ps->looping = false;
    ps->Play();
    frames(60);
    EXPECT_EQ(clearer->heard, 4); // all four entered in one frame, gathered before the first callback
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_EQ(world.faultCount(), 0);
}

TEST_F(TriggerTest, ACallbackMayDestroyTheEmitter) {
    engine::Object* target = trigger("Target", {0, 0, 3}, {2, 2, 2});
    Hits* hits = target->addComponent<Hits>();
    engine::ParticleSystem* ps = jet();
    ps->emissionRate = 30;
    ps->Play();
    // The target's near face is at z = 2, which the first particles reach after about 20 frames,
    // so by frame 30 some are inside and reported.
    frames(30);
    ASSERT_FALSE(hits->heard.empty());
    // The emitter is destroyed between frames with its stream still running and particles inside
    // the target. The frames that follow must raise no fault.
    world.destroy(&ps->object());
    frames(5);
    EXPECT_EQ(world.faultCount(), 0);
}

TEST(ParticleTypes, RegisteredWithFieldsAndMethods) {
    engine::registerParticleTypes();
    const engine::ComponentType* t = engine::TypeRegistry::find("ParticleSystem");
    ASSERT_NE(t, nullptr);
    for (const char* m : {"Play", "Stop", "Clear", "Emit"}) EXPECT_NE(t->method(m), nullptr) << m;
}

TEST_F(ParticleTest, SceneDataSetsEveryFieldAndPlaysOnAwake) {
    // Each test that needs the type registry fills it itself, so either can run alone.
    engine::registerParticleTypes();
    engine::SceneLoader loader(world, PARTICLE_FIXTURES);
    ASSERT_TRUE(loader.loadNow("Smoke"));
    auto* ps = world.findByName("Chimney")->getComponent<engine::ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->colorOverLife, (engine::ColorOverLife{{0.5f, 0.5f, 0.5f, 1}, {0.8f, 0.8f, 0.8f, 0}}));
    // Negative gravity pushes particles up, the opposite of the falling case tested earlier.
    EXPECT_FLOAT_EQ(ps->gravity, -0.5f);
    EXPECT_TRUE(ps->sendCollisionMessages);
    EXPECT_FLOAT_EQ(ps->collisionRadius, 0.1f);
    // The test runs no frame after loading, so these seven were born as the scene came in, with
    // all its fields already set.
    EXPECT_EQ(ps->particleCount(), 7);
    // Rotated to face up: the smoke rises.
    for (const engine::Particle& p : ps->particles()) EXPECT_GT(p.velocity.y, 1.4f);
    EXPECT_EQ(capture.count("error"), 0);
}

} // namespace
} // namespace particlestest
