// tests/engine/services/ServicesRig.hpp — a headless world with input, UI and the platform services,
// ad objects whose notifications are written into a journal, and a probe of the frame step.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/input/Input.hpp"
#include "engine/services/InterstitialAd.hpp"
#include "engine/services/RewardedAd.hpp"
#include "engine/services/Services.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/UiSystem.hpp"

namespace svctest {

// A scratch directory, removed with its contents.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The target of every bound notification: "interstitial.onShown", in order.
class Journal : public engine::Component {
public:
    std::vector<std::string> heard;
    void hear(std::string what) { heard.push_back(std::move(what)); }
    static void reflect(engine::Reflector<Journal>& r);
};

// Sets the rig's phase to "update" in the every-frame step.
class UpdateProbe : public engine::Component {
public:
    std::string* phase = nullptr;

protected:
    void onUpdate() override { *phase = "update"; }
};

// Service configurations: a scenario run, and a windowed game run with the given simulator settings.
engine::Services::Config scenarioConfig(const std::string& dataDirectory);
engine::Services::Config windowedConfig(const std::string& dataDirectory,
                                        engine::Settings::Simulator simulator);

class ServicesRig {
public:
    explicit ServicesRig(engine::Services::Config config);
    ~ServicesRig();

    void frames(int n);
    // A touch down in one frame and up in the next, in reference pixels.
    void tap(engine::Vec2 at);

    engine::InterstitialAd* interstitial(const std::string& name = "Interstitial");
    engine::RewardedAd* rewarded(const std::string& name = "Rewarded");
    // A full-screen canvas with one button in its middle whose press the journal hears as "pressed".
    engine::Button* buttonUnderneath();

    engine::AdNetwork& ads() { return services->ads(); }
    const std::vector<std::string>& heard() const { return journal->heard; }
    // What the journal heard since the last call.
    std::vector<std::string> fresh();

    engine::World world;
    engine::Input input{world};
    engine::UiSystem ui{world, input};
    std::string phase; // "start", "physics", "input" (before the services' input step), "update", "render"
    std::unique_ptr<engine::Services> services;
    Journal* journal = nullptr;

private:
    void bind(engine::AdObject& ad, const std::string& who);
    size_t seen_ = 0;
    int finger_ = 10;
};

} // namespace svctest
