// tests/game/roster/GarageRig.hpp — the fixture garage loaded headless: every screen of the garage live
// at once, with the wallet, the ad service and the audio service beside them.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/SceneLoader.hpp"
#include "engine/input/Input.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/services/Services.hpp"
#include "engine/ui/UiSystem.hpp"

namespace rostertest {

class GarageTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the fixture garage and runs its first frame (every screen's start).
    void openGarage();
    // Leaves and loads the garage again, as a new visit.
    void reopenGarage();
    void frames(int n);

    engine::Object& obj(const std::string& name) const; // by name, anywhere in the scene
    bool shown(const std::string& name) const { return obj(name).activeInHierarchy(); }
    std::string label(const std::string& name) const;
    float fill(const std::string& name) const;
    bool pressable(const std::string& name) const;
    template <class T>
    T& comp(const std::string& name) const {
        return obj(name).requireComponent<T>();
    }

    void setCoins(int coins);
    int coins() const;
    int pref(const std::string& key) const;
    bool hasPref(const std::string& key) const;

    engine::World world_;
    std::unique_ptr<engine::AudioSystem> audio_;
    std::unique_ptr<engine::Input> input_;
    std::unique_ptr<engine::UiSystem> ui_;
    std::unique_ptr<engine::Services> services_;
    std::unique_ptr<engine::SceneLoader> loader_;
    std::unique_ptr<engine::PrefStore> store_;
    std::string dir_;
};

} // namespace rostertest
