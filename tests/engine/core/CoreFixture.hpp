// tests/engine/core/CoreFixture.hpp — a headless world, objects built in code and a component that
// writes every callback it receives as "Name.callback" into a shared journal.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"

namespace coretest {

using Journal = std::vector<std::string>;

// Records each callback, then runs `action` (if set) with the callback's name: the place where a test
// acts from inside a callback. The protected helpers of Component are opened for the tests.
class Recorder : public engine::Component {
public:
    Recorder(Journal& journal, std::string name) : journal_(&journal), name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    void note(std::string_view what) { journal_->push_back(name_ + "." + std::string(what)); }

    std::function<void(std::string_view callback)> action;
    bool recordFrames = true; // off: every-frame, late-frame and GUI calls are counted but not written
    int updates = 0;
    int lates = 0;
    int guis = 0;
    double lastDelta = -1;

    using Component::cancel;
    using Component::isScheduled;
    using Component::nextFrame;
    using Component::runningSequences;
    using Component::schedule;
    using Component::scheduleRepeating;
    using Component::start;
    using Component::stopAllSequences;
    using Component::wait;

protected:
    void onCreated() override { call("created"); }
    void onEnabled() override { call("enabled"); }
    void onFirstFrame() override { call("firstFrame"); }
    void onUpdate() override {
        ++updates;
        lastDelta = world().deltaTime();
        frameCall("update");
    }
    void onLateUpdate() override {
        ++lates;
        frameCall("lateUpdate");
    }
    void onGui() override {
        ++guis;
        frameCall("gui");
    }
    void onDisabled() override { call("disabled"); }
    void onDestroyed() override { call("destroyed"); }

private:
    void call(std::string_view what) {
        note(what);
        if (action) action(what);
    }
    void frameCall(std::string_view what) {
        if (recordFrames) note(what);
        if (action) action(what);
    }

    Journal* journal_;
    std::string name_;
};

// The entries of `journal` that end in one of the given callbacks, in order.
inline Journal only(const Journal& journal, std::initializer_list<std::string_view> callbacks) {
    Journal out;
    for (const auto& line : journal)
        for (auto cb : callbacks)
            if (line.size() > cb.size() && line.compare(line.size() - cb.size(), cb.size(), cb) == 0 &&
                line[line.size() - cb.size() - 1] == '.') {
                out.push_back(line);
                break;
            }
    return out;
}

// The entries of `journal` written by the component called `name`.
inline Journal of(const Journal& journal, std::string_view name) {
    Journal out;
    std::string prefix = std::string(name) + ".";
    for (const auto& line : journal)
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

// What a sequence writes into while it runs, and whether its coroutine frame has been freed.
struct Probe {
    int ticks = 0;
    bool freed = false;
};

// Lives in a sequence's frame and marks its probe when that frame is destroyed.
struct FrameGuard {
    Probe* probe;
    ~FrameGuard() { probe->freed = true; }
};

class CoreTest : public ::testing::Test {
protected:
    engine::LogCapture capture; // declared first: it outlives the world and sees its last lines
    std::deque<Probe> probes;   // outlive the world too: its end frees the sequences still running
    engine::World world;
    Journal journal;

    Probe* probe() { return &probes.emplace_back(); }

    engine::Object* make(std::string name, engine::Object* parent = nullptr, bool active = true) {
        engine::Object* o = world.createObject(std::move(name), parent);
        if (!active) o->setActive(false);
        return o;
    }
    // A recorder attached to `object`; a disabled one is disabled before it is attached.
    Recorder* record(engine::Object* object, std::string name, bool enabled = true) {
        auto r = std::make_unique<Recorder>(journal, std::move(name));
        r->setEnabled(enabled);
        Recorder* raw = r.get();
        object->attachComponent(std::move(r), "Recorder");
        return raw;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame();
    }
    // The engine's error lines written so far.
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const auto& line : capture.lines())
            if (line.rfind("engine: error: ", 0) == 0) out.push_back(line);
        return out;
    }
};

} // namespace coretest
