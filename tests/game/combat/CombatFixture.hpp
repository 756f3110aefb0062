// tests/game/combat/CombatFixture.hpp — a headless combat world: store, physics, navigation, audio and
// the fixture scenes of tests/game/combat/fixtures, with helpers to run game time.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Statics.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/data/SceneLoader.hpp"
#include "engine/data/TypeRegistry.hpp"
#include "engine/nav/NavSystem.hpp"
#include "engine/nav/NavTypes.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/physics/PhysicsTypes.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/prefs/Prefs.hpp"
#include "engine/ui/UiTypes.hpp"
#include "game/GameTypes.hpp"
#include "game/combat/GameManager.hpp"
#include "game/screens/ModeSelectionScript.hpp"
#include "kit/enemy/EnemyTypes.hpp"
#include "kit/fps/FpsTypes.hpp"

namespace engine {
// Googletest finds this through argument-dependent lookup, which is why it has to sit in the same
// namespace as Vec3. A failed vector comparison then prints its coordinates instead of raw bytes.
inline void PrintTo(const Vec3& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
} // namespace engine

namespace combattest {

// Stands in for the minimap: the level activation only ever sets an object field "target".
class MapProbe : public engine::Component {
public:
    engine::Ref<engine::Object> target;
    static void reflect(engine::Reflector<MapProbe>& r) { r.field("target", &MapProbe::target); }
};

// Compares the straight-line distance rather than one axis at a time, and a distance of exactly
// eps still passes.
inline bool near(engine::Vec3 a, engine::Vec3 b, float eps = 1e-4f) {
    return engine::distance(a, b) <= eps;
}
// A quaternion and its negation describe the same rotation, so the sign of the dot product is
// dropped. Both arguments must be of unit length. The tolerance applies to the cosine of half the
// angle: 1e-4 lets through a difference of about 1.6 degrees.
inline bool near(const engine::Quat& a, const engine::Quat& b, float eps = 1e-4f) {
    const float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return d >= 1.0f - eps;
}

class CombatTest : public ::testing::Test {
protected:
    // Types are registered before a loader exists, and the audio, physics and navigation systems
    // are tied to the world while no test has created an object in it yet. A derived SetUp has to
    // call this one first, because the members it uses are filled here.
    void SetUp() override {
        village::registerGameTypes();
        engine::registerUiTypes();
        engine::registerPhysicsTypes();
        engine::registerNavTypes();
        kit::registerFpsTypes();
        kit::registerEnemyTypes();
        engine::TypeRegistry::add<engine::AudioSource>("AudioSource");
        engine::TypeRegistry::add<MapProbe>("MapProbe");
        engine::Statics::resetAll();
        // mkdtemp overwrites the six X characters in place, so this has to be a writable array and
        // not a pointer to a literal. The unique directory keeps test processes that run side by
        // side from sharing preferences.
        char pattern[] = "/tmp/combat-test-XXXXXX";
        dir_ = mkdtemp(pattern);
        store_ = engine::PrefStore::open(dir_);
        // Prefs gets a plain pointer while store_ keeps the ownership, so TearDown installs null
        // before it releases the store.
        engine::Prefs::install(store_.get());
        audio = std::make_unique<engine::AudioSystem>(VILLAGE_SOURCE_ASSETS, true);
        world = std::make_unique<engine::World>(1);
        audio->attach(*world);
        physics = engine::PhysicsSystem::install(*world);
        nav = engine::NavSystem::install(*world);
        loader = std::make_unique<engine::SceneLoader>(*world, COMBAT_FIXTURES);
    }
    // The order runs against the dependencies. Objects are destroyed while physics, navigation and
    // audio still exist, the systems go before the world they were installed on, and the directory
    // is removed once the store in it is closed.
    void TearDown() override {
        loader.reset();
        world->destroyAll();
        nav.reset();
        physics.reset();
        audio->detach();
        world.reset();
        audio.reset();
        engine::Prefs::install(nullptr);
        store_.reset();
        std::filesystem::remove_all(dir_);
    }

    // Loads a fixture scene and runs its first frame.
    void load(const std::string& scene) {
        // The result is kept first so that the log gathered during the load can be attached to a
        // failure.
        bool loaded = loader->loadNow(scene);
        std::string lines;
        for (const auto& line : capture.lines()) lines += line + "\n";
        // A failed ASSERT returns from this helper alone, so the first frame is skipped but the
        // calling test still goes on.
        ASSERT_TRUE(loaded) << scene << "\n" << lines;
        world->frame();
    }
    void frames(int n) {
        for (int k = 0; k < n; ++k) world->frame();
    }
    // Game time at time scale 1 (the fixed step is 1/60 s).
    void seconds(double s) { frames(static_cast<int>(std::lround(s * 60.0))); }

    // ASSERT macros need a void function, so the expectation reports the path and the exception
    // ends the test before a null reference can form.
    engine::Object& obj(const std::string& path) {
        engine::Object* o = world->findPath(path);
        EXPECT_NE(o, nullptr) << path;
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    template <class T>
    T& comp(const std::string& path) {
        return obj(path).requireComponent<T>();
    }
    // Takes the parents into account: an object that is switched on under a switched-off parent
    // counts as inactive here, unlike with activeSelf.
    bool active(const std::string& path) { return obj(path).activeInHierarchy(); }
    GameManager& gm() { return *GameManager::Instance; }
    // Searching backwards from position 0 can match at the start of a line and nowhere else, and
    // the comparison adds 0 or 1. Warnings are left out of the count, though errorLines prints
    // them too.
    int faults() const {
        int n = 0;
        for (const auto& line : capture.lines()) n += line.rfind("engine: error: ", 0) == 0;
        return n;
    }
    std::string errorLines() const {
        std::string out;
        for (const auto& line : capture.lines())
            if (line.rfind("engine: error: ", 0) == 0 || line.rfind("engine: warning: ", 0) == 0)
                out += line + "\n";
        return out;
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    engine::LogCapture capture;
    std::string dir_;
    std::unique_ptr<engine::PrefStore> store_;
    std::unique_ptr<engine::AudioSystem> audio;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<engine::PhysicsSystem> physics;
    std::unique_ptr<engine::NavSystem> nav;
    std::unique_ptr<engine::SceneLoader> loader;
};

} // namespace combattest
