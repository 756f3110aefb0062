// app/scenario/ScenarioConditions.cpp — the conditions of scenario scripts.
#include "app/scenario/ScenarioConditions.hpp"

#include <cmath>
#include <cstdio>

#include "app/Runtime.hpp"
#include "app/scenario/ScenarioReferences.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Statics.hpp"
#include "engine/core/World.hpp"
#include "engine/graphics/Camera.hpp"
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
#include "engine/ui/Image.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/profile/SoundManager.hpp"

namespace village {

namespace {

// Packs the handle into one map key, index in the high 32 bits and generation in the low: index 5,
// generation 2 gives 0x0000000500000002. Two objects that differ in either half get different
// keys. The const_cast is there only to build the Ref; the object is not changed.
uint64_t placeKey(const engine::Object& o) {
    engine::Ref<engine::Object> ref(const_cast<engine::Object*>(&o));
    return (uint64_t(ref.index()) << 32) | ref.generation();
}

// Keeps four significant digits, so 1234.56 reads as 1235. Comparisons use the full value, so a
// failed check can show a number that looks equal to its limit.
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
    // Peels nested `not`s one at a time, so `not not moved` still counts as asking about `moved`.
    // A Not must have its inner condition set.
    if (c.kind == Condition::Kind::Not) return asks(*c.inner, kind);
    return c.kind == kind;
}

// Exact comparison without tolerance; callers that need slack, such as the fill condition, apply
// it themselves. With a NaN on either side only Ne holds.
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
    // Set before any comparison, so the early returns below leave the plain value in `found`
    // whether or not they hold.
    found = v.describe();
    // Ints and floats meet as doubles, so an int field of 3 equals the literal 3.0.
    if (v.isNumber() && (lit.kind == Literal::Kind::Int || lit.kind == Literal::Kind::Float)) {
        double b = lit.kind == Literal::Kind::Int ? double(lit.integer) : lit.number;
        return compareNumbers(v.asNumber(), op, b);
    }
    // For bools, as for strings below, just == and != return here; another operator drops through
    // to the message at the end.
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

// The last line takes whatever is left to be a string. A new alternative in StaticValue needs its
// own branch above it, or std::get throws std::bad_variant_access.
engine::Value staticToValue(const engine::StaticValue& s) {
    if (auto* b = std::get_if<bool>(&s)) return engine::Value::ofBool(*b);
    if (auto* i = std::get_if<int>(&s)) return engine::Value::ofInt(*i);
    if (auto* d = std::get_if<double>(&s)) return engine::Value::ofFloat(*d);
    return engine::Value::ofString(std::get<std::string>(s));
}

// A component the reference names directly wins. If it is of another type or absent (dynamic_cast
// of null gives null), the object is searched instead, so a reference to an object's image can
// still reach its button. Null when neither has a T.
template <class T>
T* componentOf(const Resolved& r) {
    if (auto* t = dynamic_cast<T*>(r.component)) return t;
    if (r.object) return r.object->getComponent<T>();
    return nullptr;
}

} // namespace

ScenarioConditions::ScenarioConditions(Runtime& runtime, const ScenarioReferences& references)
    : runtime_(runtime), references_(references) {
    // The line is copied because a string_view may not outlive the call. The lambda holds `this`,
    // so the sink must be removed before this object goes. Lines pile up for the object's whole
    // life; marks are indexes into them.
    logSink_ = engine::Log::addSink([this](std::string_view line) { log_.emplace_back(line); });
}

ScenarioConditions::~ScenarioConditions() {
    // Without this, the next logged line would be appended to a destroyed vector through the
    // captured `this`.
    engine::Log::removeSink(logSink_);
}

// Must run before the first mark: until a flag is set, markPlaces and recordPlaces store no
// positions. Flags only turn on, so tracking a second scenario adds to the first. Distance and
// position conditions read current positions and need no history.
void ScenarioConditions::track(const Scenario& scenario) {
    for (const Command& cmd : scenario.commands)
        if (cmd.condition) {
            tracksMoved_ = tracksMoved_ || asks(*cmd.condition, Condition::Kind::Moved);
            tracksSpeed_ = tracksSpeed_ || asks(*cmd.condition, Condition::Kind::Speed);
        }
}

// Moves the starting points without erasing the log or the plays. With 12 lines logged, logMark_
// becomes 12 and the next line, at index 12, is the first one a log condition looks at. Services
// are optional, and the rest is marked without them.
void ScenarioConditions::mark() {
    if (engine::Services* services = engine::Services::current()) services->mark();
    logMark_ = log_.size();
    playMark_ = runtime_.audio().plays().size();
    markPlaces();
}

// ---------------------------------------------------------------- places

void ScenarioConditions::followWorld() {
    uint64_t id = runtime_.world().instanceId();
    if (id == placesWorld_) return;
    placesWorld_ = id;
    marked_.clear();
    lastFrame_.clear();
    // With both frame maps empty, `speed` reads 0 until two frames of the new world have been
    // recorded, since it needs an object in each.
    frameBefore_.clear();
    lastStep_ = 0;
    markedVersion_ = runtime_.world().structureVersion();
}

void ScenarioConditions::markPlaces() {
    // Comes before the early return because a change of world must also drop the positions kept
    // for `speed`, even in a script that has no `moved`.
    followWorld();
    if (!tracksMoved_) return;
    marked_.clear();
    engine::World& world = runtime_.world();
    world.visit([&](engine::Object& o) {
        marked_[placeKey(o)] = o.transform().position();
        return true;
    });
    // Tells recordPlaces that these positions are complete for this structure, so it can skip its
    // walk until the structure changes.
    markedVersion_ = world.structureVersion();
}

// Has to run once per frame. A second call in the same frame would put the same positions in both
// maps, and `speed` would read 0.
void ScenarioConditions::recordPlaces() {
    followWorld();
    engine::World& world = runtime_.world();
    if (tracksSpeed_) {
        // The swap must come before the refill: the last frame's positions become the earlier
        // ones, and the stale map is cleared and filled again.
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
            // try_emplace leaves known objects alone. If one was marked at x = 0 and stands at x =
            // 3 when another object appears, its origin stays 0; assigning would reset it to 3 and
            // lose the movement.
            marked_.try_emplace(placeKey(o), o.transform().position());
            return true;
        });
        markedVersion_ = world.structureVersion();
    }
}

// ---------------------------------------------------------------- conditions

bool ScenarioConditions::sinceMarkLog(const std::string& line, bool exact) const {
    // Starts at the mark, so older lines never match. `exact` wants the whole line equal;
    // otherwise the text may sit anywhere in it.
    for (size_t i = logMark_; i < log_.size(); ++i)
        if (exact ? log_[i] == line : log_[i].find(line) != std::string::npos) return true;
    return false;
}

// Judges without changing any state. `found` is meant for reporting a failure: many cases also
// fill it when the condition holds, but the log and played cases write it only when it does not.
bool ScenarioConditions::check(const Condition& c, std::string& found) const {
    using K = Condition::Kind;
    engine::World& world = runtime_.world();
    // Shared first step of the cases that name an object: on failure the reference's own error
    // becomes `found`, and the case returns false.
    auto needRef = [&](Resolved& r) {
        r = references_.resolve(c.ref);
        if (!r) found = r.error;
        return bool(r);
    };
    switch (c.kind) {
    case K::Not: {
        // Asked first, because a check that fails for want of an object would otherwise be flipped
        // into a pass: `not moved` on an unresolved object fails. This covers place conditions
        // only; `not active` on an unresolved object does hold.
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
        found = ScenarioReferences::pathOf(*r.object) + (active ? " is active" : " is inactive");
        // One comparison serves both kinds: for an inactive object, Active gives false == true,
        // which fails, and Inactive gives false == false, which holds.
        return active == (c.kind == K::Active);
    }
    case K::Interactable:
    case K::NotInteractable: {
        Resolved r;
        if (!needRef(r)) return false;
        auto* b = componentOf<engine::Button>(r);
        // A missing button fails both kinds, so "not interactable" needs a button that exists and
        // cannot be pressed.
        if (!b) {
            found = c.ref.text + " has no button";
            return false;
        }
        bool pressable = runtime_.ui().isPressable(*b);
        found = ScenarioReferences::pathOf(b->object()) + (pressable ? " is pressable" : " is not pressable");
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
        // Every operator other than == and != ends up here as a substring search.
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
        // Equality allows 0.001, as a computed fill rarely lands exactly on a decimal: 0.4995
        // counts as 0.5. The ordered operators have no such slack, so the same 0.4995 fails `>=
        // 0.5`.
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
        // An absent key fails under every operator, != included, instead of being compared as 0.
        // PrefAbsent is the condition that tests for absence.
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
        // Exact, unlike the fill condition: the time scale has to equal the wanted number to the
        // last bit for == to hold.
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
        // Relies on the list of plays only growing, since playMark_ is an index into it. The clip
        // name must match in full.
        for (size_t i = playMark_; i < plays.size(); ++i)
            if (plays[i].clip == c.name) return true;
        found = "played:";
        for (size_t i = playMark_; i < plays.size(); ++i) found += " " + plays[i].clip;
        if (plays.size() == playMark_) found = "nothing played since the mark";
        return false;
    }
    case K::Music: {
        SoundManager* sm = SoundManager::_instance.get();
        // Either link may be missing, the manager or its source, and both end in the same "no
        // music source" failure.
        engine::AudioSource* music = sm ? sm->_audioSourceMusic.get() : nullptr;
        if (!music) {
            found = "no music source";
            return false;
        }
        found = "music \"" + music->clip.name + "\"" + (music->isPlaying() ? " playing" : " not playing");
        // The right clip alone is not enough: a source that holds it but is not playing fails.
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

bool ScenarioConditions::undecidable(const Condition& c, std::string& found) const {
    using K = Condition::Kind;
    switch (c.kind) {
    case K::Not:
        return undecidable(*c.inner, found);
    case K::Distance:
        // The || stops at the first object that does not resolve, so the second lookup cannot
        // overwrite its message.
        return !references_.objectOf(c.ref, found) || !references_.objectOf(c.other, found);
    case K::Moved:
    case K::Speed:
    case K::PositionNear:
        return !references_.objectOf(c.ref, found);
    case K::OnScreen:
    case K::OffScreen:
        if (!references_.objectOf(c.ref, found)) return true;
        if (references_.mainCamera()) return false;
        found = "no live camera covers the whole screen";
        return true;
    default:
        // Other kinds report their own failures in check, where a surrounding `not` simply inverts
        // them.
        return false;
    }
}

bool ScenarioConditions::checkPlace(const Condition& c, std::string& found) const {
    using K = Condition::Kind;
    // Guards everything below: past this line the named objects, and the camera for the screen
    // kinds, are known to be there, so they are dereferenced without further tests. A new place
    // kind needs its case in undecidable too.
    if (undecidable(c, found)) return false;
    engine::Object* o = references_.objectOf(c.ref, found);
    engine::Vec3 at = o->transform().position();
    switch (c.kind) {
    case K::Distance: {
        engine::Object* other = references_.objectOf(c.other, found);
        // Straight line between the two origins: (0, 0, 0) and (3, 0, 4) are 5 apart.
        double d = (other->transform().position() - at).length();
        found = describeNumber("distance", d);
        return compareNumbers(d, c.op, c.value.number);
    }
    // Measures displacement from the origin, not the path travelled: an object that went 5 units
    // out and came back has moved 0.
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
        // Uses the two recorded frames, not the current position, so 0.5 units over a 0.02 step
        // reads as 25. An object missing from either frame, or a zero step, reads as 0, which also
        // avoids dividing by zero.
        if (last != lastFrame_.end() && before != frameBefore_.end() && lastStep_ > 0)
            v = (last->second - before->second).length() / lastStep_;
        found = describeNumber("speed", v);
        return compareNumbers(v, c.op, c.value.number);
    }
    case K::PositionNear: {
        engine::Vec3 want{float(c.x), float(c.y), float(c.z)};
        double d = (at - want).length();
        found = "at " + describePoint(at) + ", " + describeNumber("off by", d);
        // The limit itself counts as near: off by exactly `within` still holds.
        return d <= c.within;
    }
    case K::OnScreen:
    case K::OffScreen: {
        engine::Camera* camera = references_.mainCamera();
        engine::Vec3 view = camera->viewMatrix().transformPoint(at);
        // Both sides are cast before dividing; in whole numbers a 1080 by 1920 screen would give 0
        // instead of 0.5625.
        float aspect = float(engine::Screen::width()) / float(engine::Screen::height());
        // The projection clamps the planes and the field of view as drawing does; z > 0 first, so
        // that a point behind the camera never projects back onto the screen.
        engine::Vec3 ndc = camera->projectionMatrix(aspect).transformPoint(view);
        // Tests the object's origin alone, not its extent: with ndc.x at 1.02 it is out of view
        // even if part of its picture still shows. The z bound applies the near and far planes.
        bool inside = view.z > 0 && std::fabs(ndc.x) <= 1 && std::fabs(ndc.y) <= 1 && std::fabs(ndc.z) <= 1;
        found = ScenarioReferences::pathOf(*o) + (inside ? " is in view of " : " is out of view of ") +
                ScenarioReferences::pathOf(camera->object()) + " at " + describePoint(at);
        return inside == (c.kind == K::OnScreen);
    }
    default:
        return false;
    }
}

bool ScenarioConditions::checkService(const Condition& c, std::string& found) const {
    using K = Condition::Kind;
    engine::Services* services = engine::Services::current();
    // Fails every service condition when there are no services. undecidable does not cover this,
    // so a `not` around one holds in such a run.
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
        // Once is enough here; AnalyticsCount is the kind that compares the number itself.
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
        // Counts requests, as does the rewarded case below, while InterstitialsShown counts shows;
        // the two interstitial numbers need not agree.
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
            // Lists only what was opened from the mark on, so the failure text covers the same
            // stretch the check is about.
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

} // namespace village
