// tests/engine/data/Fixtures.hpp — the components the scene-data fixtures name, and a journal of callbacks.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Fault.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/TypeRegistry.hpp"

namespace fixtures {

using namespace engine;

// Callbacks and calls, in the order they happened.
inline std::vector<std::string>& journal() {
    // A static local of an inline function is one object for the whole program, so components and
    // tests in different source files share it. It lives on between tests, which is why they clear
    // it before checking.
    static std::vector<std::string> lines;
    return lines;
}
inline void note(std::string line) {
    journal().push_back(std::move(line));
}
// Matches whole lines only: "ping" is not found in "pinged".
inline bool noted(const std::string& line) {
    for (auto& l : journal())
        if (l == line) return true;
    return false;
}
// Gives the first occurrence, so for "ping", "setCount 3", "ping" the index of "ping" is 0. A
// missing line gives -1, which is smaller than any real index: when comparing two indexes for
// order, make sure both lines are there.
inline int indexOf(const std::string& line) {
    for (size_t i = 0; i < journal().size(); ++i)
        if (journal()[i] == line) return static_cast<int>(i);
    return -1;
}

// Notes every lifecycle callback as "label.callback".
class Life : public Component {
public:
    // Filled from scene data and put in front of each note, so that several Life components can be
    // told apart. With the label "a", enabling notes "a.enabled".
    std::string label;
    static void reflect(Reflector<Life>& r) { r.field("label", &Life::label); }

protected:
    void onCreated() override { note(label + ".created"); }
    void onEnabled() override { note(label + ".enabled"); }
    void onFirstFrame() override { note(label + ".firstFrame"); }
    void onDisabled() override { note(label + ".disabled"); }
    void onDestroyed() override { note(label + ".destroyed"); }
};

class Target : public Component {
public:
    // A plain number by which a test can tell whether the scene's value has arrived; 0 means it
    // was not filled or was written as 0.
    int value = 0;
    static void reflect(Reflector<Target>& r) { r.field("value", &Target::value); }
};

class Shape : public Component {
public:
    int sides = 0;
    static void reflect(Reflector<Shape>& r) { r.field("sides", &Shape::sides); }
};

class Circle : public Shape {
public:
    float radius = 0;
    // Naming the base ties Circle to Shape in reflection, which is how a reference that asks for a
    // Shape can end at a Circle.
    static void reflect(Reflector<Circle>& r) { r.base<Shape>().field("radius", &Circle::radius); }
};

// In its created callback, reaches an object that comes later in the file, and a component of it.
class Reacher : public Component {
public:
    Ref<Object> later;
    Ref<Target> laterTarget;
    static void reflect(Reflector<Reacher>& r) {
        r.field("later", &Reacher::later).field("laterTarget", &Reacher::laterTarget);
    }

protected:
    void onCreated() override {
        // Both references are followed without a check, so a scene using this component has to
        // fill them. The note records the other component's value and whether its own created
        // callback is still to come, for example "reached Door 5 (not created yet)" for an object
        // named Door.
        note("reached " + later->name() + " " + std::to_string(laterTarget->value) +
             (laterTarget->isCreated() ? " (created)" : " (not created yet)"));
    }
};

// A plain record, not a component: it has its own reflect so that it can be nested in a
// component's field or in a list. The initial values matter, because a record in the file may
// leave fields out and these then remain.
struct Stats {
    int hp = 0;
    float speed = 0;
    std::string label;
    Ref<Object> home;
    static void reflect(Reflector<Stats>& r) {
        r.field("hp", &Stats::hp)
            .field("speed", &Stats::speed)
            .field("label", &Stats::label)
            .field("home", &Stats::home);
    }
};

// The order is part of the data: reflection hands out the number, Walk 0, Ride 1, Fly 2, so a name
// inserted in the middle shifts those after it.
enum class Mode { Walk, Ride, Fly };

// A field of every kind scene data can fill.
class Probe : public Component {
public:
    int count = 0;
    float speed = 0;
    bool flag = false;
    std::string title;
    Color tint;
    Color hexTint;
    Vec2 size;
    Vec3 offset;
    Quat turn;
    // Starts at 0, so the 2 that the field test expects can only have come from the scene.
    Mode mode = Mode::Walk;
    Ref<Object> buddy;
    Ref<Target> target;
    // Same type as target, but written in the file as a bare "@id", which has to pick the
    // component by itself.
    Ref<Target> firstTarget;
    Ref<Shape> shape;
    // Same type as shape, but written as "@id:Shape", so the search goes by the base type's name.
    Ref<Shape> namedShape;
    List<int> numbers;
    List<Ref<Object>> friends;
    Stats stats;
    List<Stats> waves;
    TemplateRef prefab;
    SpriteAsset icon;
    MaterialAsset skin;
    AudioClipAsset sound;
    TextureAsset picture;

    static void reflect(Reflector<Probe>& r) {
        // These names are the keys that scene files write and that tests pass to field(). Renaming
        // one means changing both; a new member stays out of reach of scene data until it is
        // listed here.
        r.field("count", &Probe::count)
            .field("speed", &Probe::speed)
            .field("flag", &Probe::flag)
            .field("title", &Probe::title)
            .field("tint", &Probe::tint)
            .field("hexTint", &Probe::hexTint)
            .field("size", &Probe::size)
            .field("offset", &Probe::offset)
            .field("turn", &Probe::turn)
            .field("mode", &Probe::mode)
            .field("buddy", &Probe::buddy)
            .field("target", &Probe::target)
            .field("firstTarget", &Probe::firstTarget)
            .field("shape", &Probe::shape)
            .field("namedShape", &Probe::namedShape)
            .field("numbers", &Probe::numbers)
            .field("friends", &Probe::friends)
            .field("stats", &Probe::stats)
            .field("waves", &Probe::waves)
            .field("prefab", &Probe::prefab)
            .field("icon", &Probe::icon)
            .field("skin", &Probe::skin)
            .field("sound", &Probe::sound)
            .field("picture", &Probe::picture);
    }
};

// Methods of every argument kind, for bound calls.
class Caller : public Component {
public:
    void ping() { note("ping"); }
    // Each setter notes the argument it received, so the journal shows both that the call ran and
    // that its value was converted properly.
    void setCount(int n) { note("setCount " + std::to_string(n)); }
    // std::to_string prints six decimals, so 2.5 is noted as "setSpeed 2.500000".
    void setSpeed(float f) { note("setSpeed " + std::to_string(f)); }
    void setFlag(bool b) { note(std::string("setFlag ") + (b ? "true" : "false")); }
    void setLabel(const std::string& s) { note("setLabel " + s); }
    // Throws without noting anything. The call list turns it into one log line, "Caller.boom: "
    // and this message, and goes on with the next call.
    void boom() { throw MissingReference("the thing to blow up is gone"); }

    static void reflect(Reflector<Caller>& r) {
        // Bound calls find methods by these names, and the list reads back with the same ones.
        r.method("ping", &Caller::ping)
            .method("setCount", &Caller::setCount)
            .method("setSpeed", &Caller::setSpeed)
            .method("setFlag", &Caller::setFlag)
            .method("setLabel", &Caller::setLabel)
            .method("boom", &Caller::boom);
    }
};

// Carries only the list; tests invoke onClick directly, so no input or button is involved.
class Clicker : public Component {
public:
    CallList onClick;
    static void reflect(Reflector<Clicker>& r) { r.field("onClick", &Clicker::onClick); }
};

// Has no behaviour of its own: it gives scene data two template references to fill.
class Spawner : public Component {
public:
    TemplateRef prefab;
    TemplateRef local;
    static void reflect(Reflector<Spawner>& r) {
        r.field("prefab", &Spawner::prefab).field("local", &Spawner::local);
    }
};

// Requests a scene load from its every-frame call, once.
class Requester : public Component {
public:
    std::string scene;
    static void reflect(Reflector<Requester>& r) { r.field("scene", &Requester::scene); }

protected:
    void onUpdate() override {
        // An empty name means there is nothing to ask for, or that the request has already been
        // made.
        if (scene.empty()) return;
        world().loadScene(scene);
        // Cleared after the name has been handed over, so the next update returns early. Without
        // this the load would be requested again on every frame.
        scene.clear();
    }
};

// Stands in for the UI module's rectangle, which the "rect" shorthand names.
class RectTransform : public Component {
public:
    Vec2 anchor;
    Vec2 size;
    static void reflect(Reflector<RectTransform>& r) {
        r.field("anchor", &RectTransform::anchor).field("size", &RectTransform::size);
    }
};

inline void registerAll() {
    // The initialiser of a static local runs once per process, so each test can call registerAll
    // and the types are still added a single time.
    static const bool once = [] {
        // The string is the type's public name, used in scene files and in log lines such as
        // "Caller.boom". Shape is added ahead of Circle, which names it as its base.
        TypeRegistry::add<Life>("Life");
        TypeRegistry::add<Target>("Target");
        TypeRegistry::add<Shape>("Shape");
        TypeRegistry::add<Circle>("Circle");
        TypeRegistry::add<Reacher>("Reacher");
        TypeRegistry::add<Probe>("Probe");
        TypeRegistry::add<Caller>("Caller");
        TypeRegistry::add<Clicker>("Clicker");
        TypeRegistry::add<Spawner>("Spawner");
        TypeRegistry::add<Requester>("Requester");
        TypeRegistry::add<RectTransform>("RectTransform");
        return true;
    }();
    (void)once;
}

inline std::string assets() {
    // ENGINE_DATA_FIXTURES has to be defined by the build. Wrapping it in std::string makes the +
    // a string append, as two C strings cannot be added.
    return std::string(ENGINE_DATA_FIXTURES) + "/assets";
}

} // namespace fixtures
