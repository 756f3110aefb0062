// tests/game/screens/ScreensRig.hpp — a headless run of the fixture scenes: the world with input, UI,
// audio, the platform services and a fresh preference store, with the services' scene loaded first.
#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/World.hpp"
#include "engine/data/SceneLoader.hpp"
#include "engine/input/Input.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/services/Services.hpp"
#include "engine/ui/UiSystem.hpp"

namespace screenstest {

class ScreensRig {
public:
    ScreensRig();
    ~ScreensRig();
    ScreensRig(const ScreensRig&) = delete;
    ScreensRig& operator=(const ScreensRig&) = delete;

    // Loads a fixture scene now, between frames (its first-frame calls come with the next frame).
    void load(const std::string& scene);
    void frames(int n);
    const std::string& scene() const { return world->sceneName(); }

    // The first component of that type among the loaded objects (a test failure when there is none).
    template <class T>
    T& find() const {
        T* t = world->findFirst<T>();
        if (!t) throw std::runtime_error("no live component of the asked type");
        return *t;
    }

    std::string dir;
    std::unique_ptr<engine::PrefStore> store;
    std::unique_ptr<engine::AudioSystem> audio;
    std::unique_ptr<engine::Services> services;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<engine::Input> input;
    std::unique_ptr<engine::UiSystem> ui;
    std::unique_ptr<engine::SceneLoader> loader;
};

} // namespace screenstest
