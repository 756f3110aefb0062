// app/scenario/ScenarioRunner.cpp — the commands, references and conditions of scenario scripts.
#include "app/scenario/ScenarioRunner.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/Recorder.hpp"
#include "app/Runtime.hpp"
#include "app/ShotFile.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/BoundedFile.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Statics.hpp"
#include "engine/core/World.hpp"
#include "engine/data/TypeRegistry.hpp"
#include "engine/graphics/Camera.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/Screen.hpp"
#include "engine/math/Mat4.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/services/AdBannerView.hpp"
#include "engine/services/AdNetwork.hpp"
#include "engine/services/Analytics.hpp"
#include "engine/services/AppInfo.hpp"
#include "engine/services/Services.hpp"
#include "engine/services/SplashAd.hpp"
#include "engine/services/WebOpener.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/profile/SoundManager.hpp"

namespace village {

namespace {

constexpr int kScenarioFinger = 9000; // a finger id no real touch uses
constexpr int kHeldFinger = 9100;     // the script's held finger F is kHeldFinger + F

uint64_t placeKey(const engine::Object& o) {
    engine::Ref<engine::Object> ref(const_cast<engine::Object*>(&o));
    return (uint64_t(ref.index()) << 32) | ref.generation();
}

std::string describeNumber(const char* what, double v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s %.4g", what, v);
    return buf;
}

std::string describePoint(engine::Vec3 p) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "(%.4g, %.4g, %.4g)", p.x, p.y, p.z);
    return buf;
}

// Whether a condition, or the one a `not` wraps, asks where objects were.
bool asks(const Condition& c, Condition::Kind kind) {
    if (c.kind == Condition::Kind::Not) return asks(*c.inner, kind);
    return c.kind == kind;
}

std::string objectPath(const engine::Object& o) {
    std::string path = "/" + o.name();
    for (const engine::Object* p = o.parent(); p; p = p->parent()) path = "/" + p->name() + path;
    return path;
}

engine::Value toValue(const Literal& l) {
    switch (l.kind) {
    case Literal::Kind::Int:
        return engine::Value::ofInt(l.integer);
    case Literal::Kind::Float:
        return engine::Value::ofFloat(l.number);
    case Literal::Kind::Bool:
        return engine::Value::ofBool(l.boolean);
    case Literal::Kind::String:
        return engine::Value::ofString(l.text);
    case Literal::Kind::None:
        break;
    }
    return engine::Value::none();
}

bool compareNumbers(double a, CompareOp op, double b) {
    switch (op) {
    case CompareOp::Eq:
        return a == b;
    case CompareOp::Ne:
        return a != b;
    case CompareOp::Lt:
        return a < b;
    case CompareOp::Le:
        return a <= b;
    case CompareOp::Gt:
        return a > b;
    case CompareOp::Ge:
        return a >= b;
    case CompareOp::Contains:
        return false;
    }
    return false;
}

// Compares a reflected or static value with a literal; `found` describes the value on a mismatch.
bool compareValue(const engine::Value& v, CompareOp op, const Literal& lit, std::string& found) {
    using K = engine::Value::Kind;
    found = v.describe();
    if (v.isNumber() && (lit.kind == Literal::Kind::Int || lit.kind == Literal::Kind::Float)) {
        double b = lit.kind == Literal::Kind::Int ? double(lit.integer) : lit.number;
        return compareNumbers(v.asNumber(), op, b);
    }
    if (v.kind == K::Bool && lit.kind == Literal::Kind::Bool) {
        if (op == CompareOp::Eq) return v.boolean == lit.boolean;
        if (op == CompareOp::Ne) return v.boolean != lit.boolean;
    }
    if (v.kind == K::String && lit.kind == Literal::Kind::String) {
        if (op == CompareOp::Eq) return v.text == lit.text;
        if (op == CompareOp::Ne) return v.text != lit.text;
    }
    found = v.describe() + " (" + engine::kindName(v.kind) + ", which does not compare with " +
            lit.describe() + " by " + compareOpText(op) + ")";
    return false;
}

engine::Value staticToValue(const engine::StaticValue& s) {
    if (auto* b = std::get_if<bool>(&s)) return engine::Value::ofBool(*b);
    if (auto* i = std::get_if<int>(&s)) return engine::Value::ofInt(*i);
    if (auto* d = std::get_if<double>(&s)) return engine::Value::ofFloat(*d);
    return engine::Value::ofString(std::get<std::string>(s));
}

// The component a reference names, or every component of the object it names: a field or a method is
// looked for in them, in order.
std::vector<engine::Component*> candidatesOf(const Resolved& r) {
    std::vector<engine::Component*> out;
    if (r.component)
        out.push_back(r.component);
    else if (r.object)
        for (auto& c : r.object->components()) out.push_back(c.get());
    return out;
}

// Steps into a field's or a list item's value: a reference moves to its object (and component), any
// other value becomes the result. False, with the error set, for an empty reference.
bool enter(Resolved& r, engine::Value v, const std::string& walked) {
    r.value.reset();
    r.object = nullptr;
    r.component = nullptr;
    if (v.kind != engine::Value::Kind::Object && v.kind != engine::Value::Kind::Component) {
        r.value = std::move(v);
        return true;
    }
    engine::Component* c = v.kind == engine::Value::Kind::Component ? v.component.get() : nullptr;
    engine::Object* o = c ? &c->object() : v.object.get();
    if (!o) {
        r.error = walked + " is empty";
        return false;
    }
    r.object = o;
    r.component = c;
    return true;
}

template <class T>
T* componentOf(const Resolved& r) {
    if (auto* t = dynamic_cast<T*>(r.component)) return t;
    if (r.object) return r.object->getComponent<T>();
    return nullptr;
}

} // namespace

ScenarioRunner::ScenarioRunner(Runtime& runtime) : runtime_(runtime) {
    logSink_ = engine::Log::addSink([this](std::string_view line) { log_.emplace_back(line); });
}

ScenarioRunner::~ScenarioRunner() {
    engine::Log::removeSink(logSink_);
}

long long ScenarioRunner::framesOf(const Duration& d) const {
    if (d.frames) return static_cast<long long>(d.amount);
    // The parser bounds the time, but --step may be tiny: keep the count inside long long.
    return std::llround(std::min(d.amount / runtime_.config().step, 1e15));
}

void ScenarioRunner::frame() {
    runtime_.frame();
    ++framesRun_;
    recordPlaces();
}

void ScenarioRunner::frames(long long n) {
    for (long long i = 0; i < n; ++i) frame();
}

// ---------------------------------------------------------------- places

void ScenarioRunner::followWorld() {
    uint64_t id = runtime_.world().instanceId();
    if (id == placesWorld_) return;
    placesWorld_ = id;
    marked_.clear();
    lastFrame_.clear();
    frameBefore_.clear();
    lastStep_ = 0;
    markedVersion_ = runtime_.world().structureVersion();
}

void ScenarioRunner::markPlaces() {
    followWorld();
    if (!tracksMoved_) return;
    marked_.clear();
    engine::World& world = runtime_.world();
    world.visit([&](engine::Object& o) {
        marked_[placeKey(o)] = o.transform().position();
        return true;
    });
    markedVersion_ = world.structureVersion();
}

void ScenarioRunner::recordPlaces() {
    followWorld();
    engine::World& world = runtime_.world();
    if (tracksSpeed_) {
        frameBefore_.swap(lastFrame_);
        lastFrame_.clear();
        world.visit([&](engine::Object& o) {
            lastFrame_[placeKey(o)] = o.transform().position();
            return true;
        });
        lastStep_ = world.deltaTime();
    }
    // Objects made since the mark are measured from where their first frame left them: only a frame
    // that changed what the scene holds can have made one.
    if (tracksMoved_ && world.structureVersion() != markedVersion_) {
        world.visit([&](engine::Object& o) {
            marked_.try_emplace(placeKey(o), o.transform().position());
            return true;
        });
        markedVersion_ = world.structureVersion();
    }
}

// ---------------------------------------------------------------- references

Resolved ScenarioRunner::resolve(const Reference& ref) const {
    Resolved r;
    engine::World& world = runtime_.world();
    if (ref.fromRoot) {
        std::string path;
        for (auto& p : ref.path) path += "/" + p;
        r.object = world.findPath(path);
        if (!r.object) {
            r.error = "no object at " + path;
            return r;
        }
    } else {
        const engine::ComponentType* type = engine::TypeRegistry::find(ref.type);
        if (!type) {
            r.error = "no component type named " + ref.type;
            return r;
        }
        std::vector<engine::Component*> live, all;
        for (const auto& ref : instancesOf(*type))
            if (engine::Component* c = ref.get()) {
                all.push_back(c);
                if (c->isLive()) live.push_back(c);
            }
        const auto& from = static_cast<int>(live.size()) >= ref.ordinal ? live : all;
        if (static_cast<int>(from.size()) < ref.ordinal) {
            r.error = ref.ordinal == 1 ? "no " + ref.type + " among the loaded objects"
                                       : "only " + std::to_string(all.size()) + " " + ref.type + " loaded";
            return r;
        }
        r.component = from[static_cast<size_t>(ref.ordinal - 1)];
        r.object = &r.component->object();
    }
    std::string walked = ref.fromRoot ? "" : ref.type;
    for (const RefStep& step : ref.steps) {
        if (r.value && step.kind != RefStep::Kind::Index && step.kind != RefStep::Kind::Field) {
            r.error = walked + " is a value, not an object";
            return r;
        }
        switch (step.kind) {
        case RefStep::Kind::Parent:
            r.object = r.object ? r.object->parent() : nullptr;
            r.component = nullptr;
            walked += ".parent";
            if (!r.object) {
                r.error = walked + " has no parent";
                return r;
            }
            break;
        case RefStep::Kind::Child: {
            engine::Object* child = r.object ? r.object->findChild(step.name) : nullptr;
            walked += "/" + step.name;
            if (!child) {
                r.error = "no child named \"" + step.name + "\" at " + walked;
                return r;
            }
            r.object = child;
            r.component = nullptr;
            break;
        }
        case RefStep::Kind::Field: {
            walked += "." + step.name;
            std::optional<engine::Value> v;
            if (r.value) {
                if (const engine::Value* f = r.value->field(step.name)) v = *f;
            } else {
                // A component's field; an object stands for its first component that has the field.
                for (engine::Component* c : candidatesOf(r)) {
                    const engine::ComponentType* t = engine::TypeRegistry::of(*c);
                    const engine::FieldInfo* f = t ? t->field(step.name) : nullptr;
                    if (f) {
                        v = f->get(static_cast<const engine::Component*>(c));
                        break;
                    }
                }
            }
            if (!v) {
                r.error = "no field " + walked;
                return r;
            }
            if (!enter(r, std::move(*v), walked)) return r;
            break;
        }
        case RefStep::Kind::Index: {
            walked += "[" + std::to_string(step.index) + "]";
            if (!r.value || r.value->kind != engine::Value::Kind::List) {
                r.error = walked + ": not a list";
                return r;
            }
            if (step.index >= static_cast<long long>(r.value->items.size())) {
                r.error = walked + ": out of range (list of " + std::to_string(r.value->items.size()) + ")";
                return r;
            }
            engine::Value item = r.value->items[static_cast<size_t>(step.index)];
            if (!enter(r, std::move(item), walked)) return r;
            break;
        }
        }
    }
    return r;
}

const std::vector<engine::Ref<engine::Component>>&
ScenarioRunner::instancesOf(const engine::ComponentType& type) const {
    engine::World& world = runtime_.world();
    TypeList& list = typeLists_[type.name];
    if (list.world == world.instanceId() && list.version == world.structureVersion()) return list.all;
    list.world = world.instanceId();
    list.version = world.structureVersion();
    list.all.clear();
    world.visit([&](engine::Object& o) {
        for (auto& c : o.components())
            if (type.isInstance(c.get())) list.all.emplace_back(c.get());
        return true;
    });
    return list.all;
}

// ---------------------------------------------------------------- conditions

bool ScenarioRunner::sinceMarkLog(const std::string& line, bool exact) const {
    for (size_t i = logMark_; i < log_.size(); ++i)
        if (exact ? log_[i] == line : log_[i].find(line) != std::string::npos) return true;
    return false;
}

bool ScenarioRunner::check(const Condition& c, std::string& found) const {
    using K = Condition::Kind;
    engine::World& world = runtime_.world();
    auto needRef = [&](Resolved& r) {
        r = resolve(c.ref);
        if (!r) found = r.error;
        return bool(r);
    };
    switch (c.kind) {
    case K::Not: {
        if (undecidable(*c.inner, found)) return false;
        std::string inner;
        bool held = check(*c.inner, inner);
        if (held) found = c.inner->text + " holds";
        return !held;
    }
    case K::Scene:
        found = "scene " + world.sceneName();
        return world.sceneName() == c.name;
    case K::Active:
    case K::Inactive: {
        Resolved r;
        if (!needRef(r)) return false;
        if (!r.object) {
            found = c.ref.text + " is a value, not an object";
            return false;
        }
        bool active = r.object->activeInHierarchy();
        found = objectPath(*r.object) + (active ? " is active" : " is inactive");
        return active == (c.kind == K::Active);
    }
    case K::Interactable:
    case K::NotInteractable: {
        Resolved r;
        if (!needRef(r)) return false;
        auto* b = componentOf<engine::Button>(r);
        if (!b) {
            found = c.ref.text + " has no button";
            return false;
        }
        bool pressable = runtime_.ui().isPressable(*b);
        found = objectPath(b->object()) + (pressable ? " is pressable" : " is not pressable");
        return pressable == (c.kind == K::Interactable);
    }
    case K::Text: {
        Resolved r;
        if (!needRef(r)) return false;
        auto* t = componentOf<engine::TextLabel>(r);
        if (!t) {
            found = c.ref.text + " has no text label";
            return false;
        }
        found = "text \"" + t->text() + "\"";
        if (c.op == CompareOp::Eq) return t->text() == c.value.text;
        if (c.op == CompareOp::Ne) return t->text() != c.value.text;
        return t->text().find(c.value.text) != std::string::npos;
    }
    case K::Fill: {
        Resolved r;
        if (!needRef(r)) return false;
        auto* img = componentOf<engine::Image>(r);
        if (!img) {
            found = c.ref.text + " has no image";
            return false;
        }
        double want = c.value.kind == Literal::Kind::Int ? double(c.value.integer) : c.value.number;
        char buf[64];
        std::snprintf(buf, sizeof buf, "fill %.4f", img->fillAmount);
        found = buf;
        if (c.op == CompareOp::Eq) return std::fabs(img->fillAmount - want) <= 0.001;
        if (c.op == CompareOp::Ne) return std::fabs(img->fillAmount - want) > 0.001;
        return compareNumbers(img->fillAmount, c.op, want);
    }
    case K::Field: {
        Resolved r;
        if (!needRef(r)) return false;
        if (!r.value) {
            found = c.ref.text + " is an object reference, not a value";
            return false;
        }
        return compareValue(*r.value, c.op, c.value, found);
    }
    case K::Static: {
        auto v = engine::Statics::read(c.name, c.field);
        if (!v) {
            found = "no static " + c.name + "." + c.field;
            return false;
        }
        return compareValue(staticToValue(*v), c.op, c.value, found);
    }
    case K::Pref: {
        if (!runtime_.prefs().hasKey(c.name)) {
            found = "\"" + c.name + "\" absent";
            return false;
        }
        int v = runtime_.prefs().getInt(c.name, 0);
        found = std::to_string(v);
        return compareNumbers(v, c.op, double(c.value.integer));
    }
    case K::PrefAbsent: {
        bool has = runtime_.prefs().hasKey(c.name);
        found = has ? std::to_string(runtime_.prefs().getInt(c.name, 0)) : "absent";
        return !has;
    }
    case K::TimeScale: {
        double want = c.value.kind == Literal::Kind::Int ? double(c.value.integer) : c.value.number;
        char buf[64];
        std::snprintf(buf, sizeof buf, "time scale %g", world.timeScale());
        found = buf;
        return compareNumbers(world.timeScale(), c.op, want);
    }
    case K::AudioPaused:
        found = runtime_.audio().paused() ? "audio paused" : "audio not paused";
        return runtime_.audio().paused();
    case K::Log:
    case K::LogContains: {
        bool held = sinceMarkLog(c.name, c.kind == K::Log);
        if (!held) found = "no such line among " + std::to_string(log_.size() - logMark_) + " since the mark";
        return held;
    }
    case K::Played: {
        const auto& plays = runtime_.audio().plays();
        for (size_t i = playMark_; i < plays.size(); ++i)
            if (plays[i].clip == c.name) return true;
        found = "played:";
        for (size_t i = playMark_; i < plays.size(); ++i) found += " " + plays[i].clip;
        if (plays.size() == playMark_) found = "nothing played since the mark";
        return false;
    }
    case K::Music: {
        SoundManager* sm = SoundManager::_instance.get();
        engine::AudioSource* music = sm ? sm->_audioSourceMusic.get() : nullptr;
        if (!music) {
            found = "no music source";
            return false;
        }
        found = "music \"" + music->clip.name + "\"" + (music->isPlaying() ? " playing" : " not playing");
        return music->clip.name == c.name && music->isPlaying();
    }
    case K::Analytics:
    case K::AnalyticsCount:
    case K::Banner:
    case K::Mrec:
    case K::SplashShows:
    case K::Interstitials:
    case K::RewardedShows:
    case K::Opened:
    case K::Quit:
    case K::InterstitialsShown:
        return checkService(c, found);
    case K::Distance:
    case K::Moved:
    case K::Speed:
    case K::PositionNear:
    case K::OnScreen:
    case K::OffScreen:
        return checkPlace(c, found);
    }
    return false;
}

engine::Object* ScenarioRunner::objectOf(const Reference& ref, std::string& found) const {
    Resolved r = resolve(ref);
    if (!r) {
        found = r.error;
        return nullptr;
    }
    if (!r.object) found = ref.text + " is a value, not an object";
    return r.object;
}

engine::Camera* ScenarioRunner::mainCamera() const {
    // As the renderer picks the camera whose clear colour fills the frame: the highest depth among
    // the live cameras that cover the whole screen, the later made of equal ones.
    engine::Camera* top = nullptr;
    const engine::ComponentType* type = engine::TypeRegistry::find("Camera");
    if (!type) return nullptr;
    for (const auto& ref : instancesOf(*type)) {
        auto* c = static_cast<engine::Camera*>(ref.get());
        if (!c || !c->isLive() || !c->coversScreen()) continue;
        if (!top || c->depth > top->depth || (c->depth == top->depth && c->order() > top->order())) top = c;
    }
    return top;
}

bool ScenarioRunner::undecidable(const Condition& c, std::string& found) const {
    using K = Condition::Kind;
    switch (c.kind) {
    case K::Not:
        return undecidable(*c.inner, found);
    case K::Distance:
        return !objectOf(c.ref, found) || !objectOf(c.other, found);
    case K::Moved:
    case K::Speed:
    case K::PositionNear:
        return !objectOf(c.ref, found);
    case K::OnScreen:
    case K::OffScreen:
        if (!objectOf(c.ref, found)) return true;
        if (mainCamera()) return false;
        found = "no live camera covers the whole screen";
        return true;
    default:
        return false;
    }
}

bool ScenarioRunner::checkPlace(const Condition& c, std::string& found) const {
    using K = Condition::Kind;
    if (undecidable(c, found)) return false;
    engine::Object* o = objectOf(c.ref, found);
    engine::Vec3 at = o->transform().position();
    switch (c.kind) {
    case K::Distance: {
        engine::Object* other = objectOf(c.other, found);
        double d = (other->transform().position() - at).length();
        found = describeNumber("distance", d);
        return compareNumbers(d, c.op, c.value.number);
    }
    case K::Moved: {
        auto from = marked_.find(placeKey(*o));
        // Made since the last frame ended: its first frame, where it is measured from, is still to come.
        double d = from == marked_.end() ? 0.0 : (at - from->second).length();
        found = describeNumber("moved", d);
        if (from != marked_.end())
            found += " from " + describePoint(from->second) + " to " + describePoint(at);
        return compareNumbers(d, c.op, c.value.number);
    }
    case K::Speed: {
        auto last = lastFrame_.find(placeKey(*o));
        auto before = frameBefore_.find(placeKey(*o));
        double v = 0;
        if (last != lastFrame_.end() && before != frameBefore_.end() && lastStep_ > 0)
            v = (last->second - before->second).length() / lastStep_;
        found = describeNumber("speed", v);
        return compareNumbers(v, c.op, c.value.number);
    }
    case K::PositionNear: {
        engine::Vec3 want{float(c.x), float(c.y), float(c.z)};
        double d = (at - want).length();
        found = "at " + describePoint(at) + ", " + describeNumber("off by", d);
        return d <= c.within;
    }
    case K::OnScreen:
    case K::OffScreen: {
        engine::Camera* camera = mainCamera();
        engine::Vec3 view = camera->viewMatrix().transformPoint(at);
        float aspect = float(engine::Screen::width()) / float(engine::Screen::height());
        // The projection clamps the planes and the field of view as drawing does; z > 0 first, so
        // that a point behind the camera never projects back onto the screen.
        engine::Vec3 ndc = camera->projectionMatrix(aspect).transformPoint(view);
        bool inside = view.z > 0 && std::fabs(ndc.x) <= 1 && std::fabs(ndc.y) <= 1 && std::fabs(ndc.z) <= 1;
        found = objectPath(*o) + (inside ? " is in view of " : " is out of view of ") +
                objectPath(camera->object()) + " at " + describePoint(at);
        return inside == (c.kind == K::OnScreen);
    }
    default:
        return false;
    }
}

bool ScenarioRunner::checkService(const Condition& c, std::string& found) const {
    using K = Condition::Kind;
    engine::Services* services = engine::Services::current();
    if (!services) {
        found = "no platform services in this run";
        return false;
    }
    auto count = [&](int n) {
        found = std::to_string(n);
        return compareNumbers(n, c.op, double(c.value.integer));
    };
    switch (c.kind) {
    case K::Analytics: {
        int n = services->analytics().countSinceMark(c.name);
        found = "\"" + c.name + "\" sent " + std::to_string(n) + " times since the mark";
        return n > 0;
    }
    case K::AnalyticsCount:
        return count(services->analytics().countSinceMark(c.name));
    case K::Banner:
    case K::Mrec: {
        bool shown = services->ads()
                         .view(c.kind == K::Banner ? engine::AdSize::Banner : engine::AdSize::MediumRectangle)
                         .shown();
        found = shown ? "shown" : "hidden";
        return shown == c.shown;
    }
    case K::SplashShows:
        return count(services->splash().shows());
    case K::Interstitials:
        return count(services->ads().requests(engine::AdKind::Interstitial));
    case K::RewardedShows:
        return count(services->ads().requests(engine::AdKind::Rewarded));
    case K::InterstitialsShown:
        return count(services->ads().shows(engine::AdKind::Interstitial));
    case K::Opened: {
        bool held = services->web().openedSinceMark(c.name);
        if (!held) {
            found = "opened:";
            const auto& all = services->web().opened();
            for (size_t i = services->web().markIndex(); i < all.size(); ++i) found += " " + all[i];
            if (all.size() == services->web().markIndex()) found = "nothing opened since the mark";
        }
        return held;
    }
    case K::Quit:
        found = services->app().quitRequested() ? "quit requested" : "no quit requested";
        return services->app().quitRequested();
    default:
        return false;
    }
}

bool ScenarioRunner::adsCommand(const Command& cmd, std::string& found) {
    using K = Command::Kind;
    engine::Services* services = engine::Services::current();
    if (!services) {
        found = "no platform services in this run";
        return false;
    }
    engine::AdNetwork& ads = services->ads();
    switch (cmd.kind) {
    case K::AdsHoldInit:
        if (ads.holdInit()) return true;
        found = "the ad network has already reported its initialisation";
        return false;
    case K::AdsInit:
        if (ads.completeInit()) return true;
        found = "the ad network was already initialised";
        return false;
    case K::AdsRewardedReady:
        ads.setReady(engine::AdKind::Rewarded, true);
        return true;
    case K::AdsRewardedNone:
        ads.setReady(engine::AdKind::Rewarded, false);
        return true;
    case K::AdsInterstitialReady:
        ads.setReady(engine::AdKind::Interstitial, true);
        return true;
    case K::AdsInterstitialNone:
        ads.setReady(engine::AdKind::Interstitial, false);
        return true;
    case K::AdsFinish:
    case K::AdsSkip: {
        bool ok = cmd.kind == K::AdsFinish ? ads.finish() : ads.skip();
        if (!ok) found = "no interstitial or rewarded video on screen";
        return ok;
    }
    case K::AdsPacingOn:
    case K::AdsPacingOff:
        ads.setPacing(cmd.kind == K::AdsPacingOn);
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------- commands

bool ScenarioRunner::press(const Command& cmd, std::string& found) {
    Resolved target = resolve(cmd.ref);
    if (!target) {
        found = target.error;
        return false;
    }
    engine::Value arg = toValue(cmd.arg);
    const engine::Value* argp = cmd.arg.kind == Literal::Kind::None ? nullptr : &arg;
    engine::UiSystem& ui = runtime_.ui();
    auto calls = [&](engine::Button* b) {
        if (target.component) return b->onClick.includes(target.component, cmd.method, argp);
        for (auto& c : target.object->components())
            if (b->onClick.includes(c.get(), cmd.method, argp)) return true;
        return false;
    };
    std::vector<engine::Button*> buttons = ui.buttons();
    engine::Button* chosen = nullptr;
    std::string seen;
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
        if (!calls(*it)) continue;
        if (ui.isPressable(**it)) {
            chosen = *it;
            break;
        }
        seen += (seen.empty() ? "" : ", ") + objectPath((*it)->object()) + " (not pressable)";
    }
    if (!chosen) {
        found = "no pressable button calls " + cmd.ref.text + "." + cmd.method +
                (argp ? " " + cmd.arg.describe() : "") + (seen.empty() ? "" : "; found " + seen);
        return false;
    }
    engine::Vec2 center = ui.center(chosen->object());
    engine::UiHit hit = ui.topmostAt(center);
    if (hit.button != chosen) {
        found = "the touch at the centre of " + objectPath(chosen->object()) + " goes to " + hit.describe();
        return false;
    }
    touch(center);
    return true;
}

void ScenarioRunner::touch(engine::Vec2 at) {
    // Begins in one frame and ends, at the same point, in the next.
    runtime_.input().pushTouchDown(kScenarioFinger, at, engine::PointerSpace::Reference);
    frame();
    runtime_.input().pushTouchUp(kScenarioFinger, at, engine::PointerSpace::Reference);
    frame();
}

bool ScenarioRunner::heldTouch(const Command& cmd, std::string& found) {
    using K = Command::Kind;
    Finger& f = fingers_[static_cast<size_t>(cmd.finger)];
    const std::string name = "finger " + std::to_string(cmd.finger);
    if (cmd.kind == K::TouchDown && f.down) {
        found = name + " is already down";
        return false;
    }
    if (cmd.kind != K::TouchDown && !f.down) {
        found = name + " is not down";
        return false;
    }
    engine::Vec2 at = f.at;
    if (cmd.kind != K::TouchUp) {
        at = engine::Screen::fromScenario({float(cmd.x), float(cmd.y)});
        if (cmd.onRef) {
            engine::Object* o = objectOf(cmd.ref, found);
            if (!o) return false;
            bool underCanvas = false;
            for (const engine::Object* p = o; p && !underCanvas; p = p->parent())
                underCanvas = p->getComponent<engine::Canvas>() != nullptr;
            if (!underCanvas) {
                found = objectPath(*o) + " is not on a canvas";
                return false;
            }
            if (!o->activeInHierarchy()) {
                found = objectPath(*o) + " is inactive";
                return false;
            }
            at = runtime_.ui().center(*o);
            const engine::Vec2 window = engine::Screen::layoutSize();
            if (at.x < 0 || at.y < 0 || at.x > window.x || at.y > window.y) {
                char buf[96];
                std::snprintf(buf, sizeof buf, " has its centre off the screen, at (%.0f, %.0f)", at.x, at.y);
                found = objectPath(*o) + buf;
                return false;
            }
        }
    }
    engine::Input& input = runtime_.input();
    const int64_t source = kHeldFinger + cmd.finger;
    if (cmd.kind == K::TouchDown)
        input.pushTouchDown(source, at, engine::PointerSpace::Reference);
    else if (cmd.kind == K::TouchMove)
        input.pushTouchMove(source, at, engine::PointerSpace::Reference);
    else
        input.pushTouchUp(source, at, engine::PointerSpace::Reference);
    f.down = cmd.kind != K::TouchUp;
    f.at = at;
    return true;
}

bool ScenarioRunner::call(const Command& cmd, std::string& found) {
    Resolved target = resolve(cmd.ref);
    if (!target) {
        found = target.error;
        return false;
    }
    for (engine::Component* c : candidatesOf(target)) {
        const engine::ComponentType* type = engine::TypeRegistry::of(*c);
        const engine::MethodInfo* m = type ? type->method(cmd.method) : nullptr;
        if (!m) continue;
        engine::Value arg = toValue(cmd.arg);
        bool fits = m->arg == engine::ArgKind::None ? cmd.arg.kind == Literal::Kind::None
                    : m->arg == engine::ArgKind::Float
                        ? (cmd.arg.kind == Literal::Kind::Int || cmd.arg.kind == Literal::Kind::Float)
                        : (m->arg == engine::ArgKind::Int && cmd.arg.kind == Literal::Kind::Int) ||
                              (m->arg == engine::ArgKind::Bool && cmd.arg.kind == Literal::Kind::Bool) ||
                              (m->arg == engine::ArgKind::String && cmd.arg.kind == Literal::Kind::String);
        if (!fits) {
            found = cmd.method + " takes " + engine::argKindName(m->arg) + ", given " + cmd.arg.describe();
            return false;
        }
        c->world().invoke(c, m->name, [c, m, arg] { m->invoke(c, arg); });
        return true;
    }
    found = "no method " + cmd.method + " on " + cmd.ref.text;
    return false;
}

bool ScenarioRunner::execute(const Command& cmd, std::string& found) {
    using K = Command::Kind;
    engine::Input& input = runtime_.input();
    switch (cmd.kind) {
    case K::Run:
        frames(framesOf(cmd.duration));
        return true;
    case K::Expect:
        return check(*cmd.condition, found);
    case K::Until: {
        long long limit = cmd.hasLimit ? framesOf(cmd.duration) : std::llround(60.0 / runtime_.config().step);
        for (long long i = 0;; ++i) {
            if (check(*cmd.condition, found)) return true;
            if (i >= limit) {
                found = "after " + std::to_string(limit) + " frames: " + found;
                return false;
            }
            frame();
        }
    }
    case K::Press:
        return press(cmd, found);
    case K::Call:
        return call(cmd, found);
    case K::Tap:
        touch(engine::Screen::fromScenario({float(cmd.x), float(cmd.y)}));
        return true;
    case K::Drag: {
        // Scenario points are screen fractions; the drag is straight in reference pixels too, since
        // the mapping between them is a scale per axis.
        engine::Vec2 a = engine::Screen::fromScenario({float(cmd.x), float(cmd.y)});
        engine::Vec2 b = engine::Screen::fromScenario({float(cmd.x2), float(cmd.y2)});
        input.pushTouchDown(kScenarioFinger, a, engine::PointerSpace::Reference);
        frame();
        for (int i = 1; i <= cmd.frames; ++i) {
            float t = float(i) / float(cmd.frames);
            input.pushTouchMove(kScenarioFinger, a + (b - a) * t, engine::PointerSpace::Reference);
            frame();
        }
        input.pushTouchUp(kScenarioFinger, b, engine::PointerSpace::Reference);
        frame();
        return true;
    }
    case K::KeyDown:
    case K::KeyUp:
        input.pushKey(cmd.name, cmd.kind == K::KeyDown);
        return true;
    case K::MoveTo:
    case K::MoveToRef: {
        Resolved r = resolve(cmd.ref);
        if (!r || !r.object) {
            found = r ? cmd.ref.text + " is not an object" : r.error;
            return false;
        }
        engine::Vec3 to{float(cmd.x), float(cmd.y), float(cmd.z)};
        if (cmd.kind == K::MoveToRef) {
            Resolved o = resolve(cmd.other);
            if (!o || !o.object) {
                found = o ? cmd.other.text + " is not an object" : o.error;
                return false;
            }
            to = o.object->transform().position();
        }
        r.object->transform().setPosition(to);
        return true;
    }
    case K::Activate:
    case K::Deactivate: {
        Resolved r = resolve(cmd.ref);
        if (!r || !r.object) {
            found = r ? cmd.ref.text + " is not an object" : r.error;
            return false;
        }
        if (cmd.kind == K::Deactivate) {
            r.object->setActive(false);
            return true;
        }
        // Ancestors first, so that the object's subtree activates once, as a whole.
        std::vector<engine::Object*> chain;
        for (engine::Object* o = r.object; o; o = o->parent()) chain.push_back(o);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->setActive(true);
        return true;
    }
    case K::PrefSet:
        runtime_.prefs().setInt(cmd.name, static_cast<int>(cmd.integer));
        runtime_.prefs().flush();
        return true;
    case K::PrefDeleteAll:
        runtime_.prefs().deleteAll();
        runtime_.prefs().flush();
        return true;
    case K::Restart:
        runtime_.restart();
        fingers_ = {}; // gone with the run's input, never lifted
        markPlaces();
        return true;
    case K::Mark:
        if (engine::Services* services = engine::Services::current()) services->mark();
        logMark_ = log_.size();
        playMark_ = runtime_.audio().plays().size();
        markPlaces();
        return true;
    case K::TouchDown:
    case K::TouchMove:
    case K::TouchUp:
        return heldTouch(cmd, found);
    case K::Seed:
        if (framesRun_ > 0) {
            found = "seed comes before the first frame; frames run so far: " + std::to_string(framesRun_);
            return false;
        }
        runtime_.setSeed(static_cast<uint64_t>(cmd.integer));
        return true;
    case K::PadDown:
    case K::PadUp:
        input.pushPadButton(cmd.name, cmd.kind == K::PadDown);
        return true;
    case K::PadAxis:
        input.pushPadAxis(cmd.name, float(cmd.x));
        return true;
    case K::Screenshot: {
        std::string path = ShotFile::resolve(cmd.name, runtime_.config().shotsDir, found);
        return !path.empty() && runtime_.screenshot(path, found);
    }
    case K::Screen:
        // From the next frame on, as a window resized to it (or, before the first, --window WxH).
        engine::Screen::setSize(cmd.width, cmd.height);
        return true;
    case K::AdsHoldInit:
    case K::AdsInit:
    case K::AdsRewardedReady:
    case K::AdsRewardedNone:
    case K::AdsInterstitialReady:
    case K::AdsInterstitialNone:
    case K::AdsFinish:
    case K::AdsSkip:
    case K::AdsPacingOn:
    case K::AdsPacingOff:
        return adsCommand(cmd, found);
    }
    return false;
}

void ScenarioRunner::copyThrough(const Command& cmd) {
    using K = Command::Kind;
    switch (cmd.kind) {
    case K::Call:
    case K::MoveTo:
    case K::MoveToRef:
    case K::Activate:
    case K::Deactivate:
    case K::PrefSet:
    case K::PrefDeleteAll:
    case K::Restart:
        runtime_.recorder()->copyThrough(cmd);
        break;
    default:
        // Inputs reach the recorder as the game receives them; the ad network's changes and the seed
        // are read from the game itself; checks, marks and screenshots change nothing to replay.
        break;
    }
}

int ScenarioRunner::run(const Scenario& scenario) {
    for (const Command& cmd : scenario.commands)
        if (cmd.condition) {
            tracksMoved_ = tracksMoved_ || asks(*cmd.condition, Condition::Kind::Moved);
            tracksSpeed_ = tracksSpeed_ || asks(*cmd.condition, Condition::Kind::Speed);
        }
    markPlaces(); // the start of the script is a mark
    for (const Command& cmd : scenario.commands) {
        std::string found;
        bool isCheck = cmd.kind == Command::Kind::Expect || cmd.kind == Command::Kind::Until;
        bool ok = execute(cmd, found);
        if (ok && runtime_.recorder()) copyThrough(cmd);
        if (ok) {
            if (isCheck) ++passed_;
            continue;
        }
        ++failed_;
        std::printf("%s:%d: %s\n  found: %s\n", scenario.file.c_str(), cmd.line, cmd.text.c_str(),
                    found.c_str());
        return 1;
    }
    return 0;
}

int runScenarioFile(Runtime& runtime, const std::string& file) {
    // Far above any script a person writes; /dev/zero or a runaway generator stops here.
    constexpr size_t kMaxScenarioBytes = size_t(64) << 20;
    engine::BoundedFile::Result text = engine::BoundedFile::read(file, kMaxScenarioBytes);
    if (text.status == engine::BoundedFile::Status::TooLarge) {
        std::printf("scenario: %s: %s; not read\nscenario: 0 passed, 0 failed\n", file.c_str(),
                    engine::BoundedFile::excess(text, kMaxScenarioBytes).c_str());
        return 2;
    }
    if (text.status != engine::BoundedFile::Status::Ok) {
        std::printf("%s: cannot read the scenario file\nscenario: 0 passed, 0 failed\n", file.c_str());
        return 2;
    }
    ParseError error;
    auto scenario = parseScenario(text.text, file, error);
    if (!scenario) {
        std::printf("%s\nscenario: 0 passed, 0 failed\n", error.describe().c_str());
        return 2;
    }
    ScenarioRunner runner(runtime);
    int status = runner.run(*scenario);
    std::printf("scenario: %d passed, %d failed\n", runner.passed(), runner.failed());
    std::fflush(stdout);
    return status;
}

} // namespace village
