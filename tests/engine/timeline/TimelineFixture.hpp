// tests/engine/timeline/TimelineFixture.hpp — a probe track that records what its mixer was given each
// evaluated frame, a notification target, and a headless world with timeline files in a scratch folder.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/TypeRegistry.hpp"
#include "engine/timeline/ClipAsset.hpp"
#include "engine/timeline/Playable.hpp"
#include "engine/timeline/PlayableDirector.hpp"
#include "engine/timeline/TimelineLibrary.hpp"
#include "engine/timeline/TimelineRegistry.hpp"
#include "engine/timeline/TimelineTypes.hpp"
#include "engine/timeline/TrackAsset.hpp"

namespace timelinetest {

// One evaluation of a probe mixer.
struct Sample {
    double time = 0;
    // weights, states and tags run in parallel: entry i of each describes input port i, so they
    // have equal length.
    std::vector<float> weights;
    std::vector<engine::PlayState> states;
    std::vector<std::string> tags; // of the clips' behaviours, in port order
    // Not owned; it is the object the track binding held at that evaluation.
    engine::Object* bound = nullptr;
    int64_t frame = 0;
};

// Being an inline function with a local static, it gives every source file that includes this
// header the same list. The list outlives a single test, so the fixture's constructor empties it.
inline std::vector<Sample>& samples() {
    static std::vector<Sample> all;
    return all;
}

// Does nothing during playback; it only carries the clip's tag into the graph, where ProbeMixer
// reads it back.
class ProbeKey : public engine::PlayableBehaviour {
public:
    explicit ProbeKey(std::string t) : tag(std::move(t)) {}
    std::string tag;
};

// A clip type that supports everything, so the files can use every clip setting.
class ProbeClip : public engine::ClipAsset {
public:
    std::string tag;
    int count = 0;
    // These strings are the keys accepted under a clip's "settings"; a misspelt one such as "tga"
    // is rejected as an unknown field.
    static void reflect(engine::Reflector<ProbeClip>& r) {
        r.field("tag", &ProbeClip::tag).field("count", &ProbeClip::count);
    }
    engine::Playable& createPlayable(engine::PlayableGraph& graph, engine::Object*) const override {
        return graph.create(std::make_unique<ProbeKey>(tag));
    }
    // Without these capabilities the parser would refuse easing, extrapolation or speed, as it
    // does for ActivationClip.
    int clipCaps() const override { return engine::ClipCaps::All; }
};

// Records one Sample per processFrame call and changes nothing in the scene.
class ProbeMixer : public engine::PlayableBehaviour {
public:
    void processFrame(engine::Playable& p, const engine::FrameData& info,
                      const engine::TrackBinding& b) override {
        Sample s;
        s.time = info.time;
        s.frame = info.frame;
        s.bound = b.object;
        for (int i = 0; i < p.inputCount(); ++i) {
            s.weights.push_back(p.inputWeight(i));
            s.states.push_back(p.input(i)->playState());
            auto* key = p.input(i)->behaviour<ProbeKey>();
            // An input without a ProbeKey still adds an entry, which keeps tags aligned with
            // weights and states.
            s.tags.push_back(key ? key->tag : "?");
        }
        samples().push_back(std::move(s));
    }
};

class ProbeTrack : public engine::TrackAsset {
public:
    // The graph has to be given the input count, since the mixer loops over exactly the ports it
    // was created with.
    engine::Playable& createTrackMixer(engine::PlayableGraph& graph, engine::Object*,
                                       int inputs) const override {
        return graph.create(std::make_unique<ProbeMixer>(), inputs);
    }
};

// The target of onStopped.
class StopCounter : public engine::Component {
public:
    int stops = 0;
    void hit() { ++stops; }
    static void reflect(engine::Reflector<StopCounter>& r) { r.method("hit", &StopCounter::hit); }
};

// Registers the probe types and gives each test its own asset folder. The destructor body runs
// before the members are destroyed, so the library is emptied and the folder removed while the
// world still exists.
class TimelineTest : public ::testing::Test {
protected:
    TimelineTest() {
        engine::registerTimelineTypes();
        engine::TimelineRegistry::addTrack<ProbeTrack, ProbeClip>("ProbeTrack");
        engine::TypeRegistry::add<StopCounter>("StopCounter");
        samples().clear();
        // Process id plus test name keeps tests running in parallel processes out of each other's
        // files.
        scratch_ = std::filesystem::temp_directory_path() /
                   ("timeline-test-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(scratch_ / "timelines");
        engine::TimelineLibrary::setAssetRoot(scratch_.string());
        // The library is static, so an asset cached by an earlier test under the same name would
        // otherwise be returned here.
        engine::TimelineLibrary::clear();
    }
    ~TimelineTest() override {
        engine::TimelineLibrary::clear();
        std::error_code ec;
        // The error_code overload reports a failed delete through ec instead of throwing out of a
        // destructor.
        std::filesystem::remove_all(scratch_, ec);
    }

    // Writes assets/timelines/<name>.json in the scratch folder.
    std::string writeTimeline(const std::string& name, const std::string& json) {
        std::filesystem::path p = scratch_ / "timelines" / (name + ".json");
        // For "scenes/intro" the folder timelines/scenes must exist before fopen can create the
        // file. Mode "w" truncates, so writing a name again replaces its contents.
        std::filesystem::create_directories(p.parent_path());
        FILE* f = std::fopen(p.string().c_str(), "w");
        std::fputs(json.c_str(), f);
        std::fclose(f);
        return p.string();
    }

    // A director on a new object, not playing on awake unless asked; bound to `bindings`.
    engine::PlayableDirector* director(const std::string& timeline, engine::WrapMode wrap,
                                       std::vector<engine::Object*> bindings = {}, bool playOnAwake = false) {
        engine::Object* o = world.createObject("Director");
        // Inactive while the fields are filled in, so the director already has its timeline, wrap
        // mode and bindings when setActive(true) makes it live.
        o->setActive(false);
        auto* d = o->addComponent<engine::PlayableDirector>();
        d->timeline = timeline;
        d->wrapMode = wrap;
        d->playOnAwake = playOnAwake;
        for (engine::Object* b : bindings) d->bindings.push_back(b);
        o->setActive(true);
        return d;
    }

    // Looks the method up by name, which needs StopCounter to be registered first; the constructor
    // does that.
    engine::CallList callTo(StopCounter* counter) {
        engine::BoundCall call;
        call.target = counter;
        call.methodName = "hit";
        call.method = engine::TypeRegistry::find("StopCounter")->method("hit");
        engine::CallList list;
        list.calls.push_back(call);
        return list;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame();
    }

    // Declared before the world and so destroyed after it: log lines written during the world's
    // teardown still have a live capture.
    engine::LogCapture capture;
    engine::World world;
    std::filesystem::path scratch_;
};

} // namespace timelinetest
