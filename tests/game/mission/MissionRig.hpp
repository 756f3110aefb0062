// tests/game/mission/MissionRig.hpp — a headless play scene for the mission tests: world, physics, UI,
// audio, services and a scratch preference store, with the fixture scenes loaded by name.
#pragma once
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"

namespace engine {
class AudioSystem;
class Input;
class PhysicsSystem;
class PrefStore;
class SceneLoader;
class Services;
class UiSystem;
} // namespace engine

namespace missiontest {

class MissionRig {
public:
    // Scenes and templates from the fixtures folder, or with `gameAssets` from the game's own assets
    // (with its materials), for the play content.
    explicit MissionRig(bool gameAssets = false);
    ~MissionRig();

    // Loads a fixture scene now and runs its first frame.
    void load(const std::string& scene);
    // Loads a scene file by path (against the rig's assets) and runs its first frame.
    void loadFile(const std::string& path, const std::string& scene);
    void frames(int n);
    void seconds(double s) { frames(static_cast<int>(std::lround(s * 60.0))); }

    engine::Object& find(const std::string& name) const;
    bool active(const std::string& name) const { return find(name).activeInHierarchy(); }
    template <class T>
    T& component(const std::string& name) const {
        return find(name).requireComponent<T>();
    }

    // A touch that begins and ends at the centre of a UI object (two frames), as a player's tap.
    void tap(engine::Object& target);

    int pref(const std::string& key) const;
    void setPref(const std::string& key, int value);
    int interstitials() const;
    bool mrecShown() const;
    bool audioPaused() const;
    int analyticsCount(const std::string& event) const;
    std::vector<std::string> played() const;

    engine::World world;
    engine::LogCapture log;

private:
    std::string dir_;
    std::unique_ptr<engine::PrefStore> store_;
    std::unique_ptr<engine::AudioSystem> audio_;
    std::unique_ptr<engine::Services> services_;
    std::unique_ptr<engine::Input> input_;
    std::unique_ptr<engine::UiSystem> ui_;
    std::unique_ptr<engine::PhysicsSystem> physics_;
    std::unique_ptr<engine::SceneLoader> loader_;
};

} // namespace missiontest
