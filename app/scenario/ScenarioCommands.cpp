// app/scenario/ScenarioCommands.cpp — the commands of scenario scripts.
#include "app/scenario/ScenarioCommands.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/Recorder.hpp"
#include "app/Runtime.hpp"
#include "app/ShotFile.hpp"
#include "app/scenario/ScenarioConditions.hpp"
#include "app/scenario/ScenarioReferences.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/TypeRegistry.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/Screen.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/services/AdNetwork.hpp"
#include "engine/services/Services.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiSystem.hpp"

namespace village {

namespace {

constexpr int kScenarioFinger = 9000; // a finger id no real touch uses
// Script fingers 0 to 9 get ids 9100 to 9109, clear of 9000, so a tap, press or drag can happen
// while other fingers are held down.
constexpr int kHeldFinger = 9100;     // the script's held finger F is kHeldFinger + F

// Turns the parser's literal into the engine's value type. A literal of kind None becomes
// Value::none(), so callers that must tell "no argument written" from a real value look at the
// literal's kind themselves.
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

} // namespace

long long ScenarioCommands::framesOf(const Duration& d) const {
    if (d.frames) return static_cast<long long>(d.amount);
    // The parser bounds the time, but --step may be tiny: keep the count inside long long.
    return std::llround(std::min(d.amount / runtime_.config().step, 1e15));
}

// The commands in these methods advance the game through here rather than by calling the runtime
// directly. That keeps framesRun_ right for the seed check and lets the conditions record places
// after each frame; a direct runtime_.frame() would skip both.
void ScenarioCommands::frame() {
    runtime_.frame();
    ++framesRun_;
    conditions_.recordPlaces();
}

void ScenarioCommands::frames(long long n) {
    for (long long i = 0; i < n; ++i) frame();
}

// Runs one ad command against the current services. A refusal by the network, such as finishing a
// video when none is on screen, fails the command with its reason in `found`; setting readiness or
// pacing cannot fail.
bool ScenarioCommands::adsCommand(const Command& cmd, std::string& found) {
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

bool ScenarioCommands::press(const Command& cmd, std::string& found) {
    std::optional<engine::Vec2> center = pressPoint(cmd, found);
    if (!center) return false;
    touch(*center);
    return true;
}

// Finds where a finger must land for the game's own button to make the wanted call: resolve the
// reference, pick a button whose click list holds that method and argument, then check that a
// touch at its centre reaches it. It pushes no input and runs no frame, so it can also be used
// just to ask.
std::optional<engine::Vec2> ScenarioCommands::pressPoint(const Command& cmd, std::string& found) const {
    Resolved target = references_.resolve(cmd.ref);
    if (!target) {
        found = target.error;
        return std::nullopt;
    }
    engine::Value arg = toValue(cmd.arg);
    // A null pointer stands for "the script gave no argument", which keeps it apart from an
    // argument that has a value.
    const engine::Value* argp = cmd.arg.kind == Literal::Kind::None ? nullptr : &arg;
    engine::UiSystem& ui = runtime_.ui();
    // A reference that names a component accepts only buttons calling that very component. One
    // that names just an object accepts a call to any component on it.
    auto calls = [&](engine::Button* b) {
        if (target.component) return b->onClick.includes(target.component, cmd.method, argp);
        for (auto& c : target.object->components())
            if (b->onClick.includes(c.get(), cmd.method, argp)) return true;
        return false;
    };
    std::vector<engine::Button*> buttons = ui.buttons();
    engine::Button* chosen = nullptr;
    std::string seen;
    // Searched from the end of the list, so when several pressable buttons make the same call, the
    // last one wins. Matching buttons that can't be pressed are gathered in `seen`, so the failure
    // message can tell "wrong state" from "no such button".
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
        if (!calls(*it)) continue;
        if (ui.isPressable(**it)) {
            chosen = *it;
            break;
        }
        seen += (seen.empty() ? "" : ", ") + ScenarioReferences::pathOf((*it)->object()) + " (not pressable)";
    }
    if (!chosen) {
        found = "no pressable button calls " + cmd.ref.text + "." + cmd.method +
                (argp ? " " + cmd.arg.describe() : "") + (seen.empty() ? "" : "; found " + seen);
        return std::nullopt;
    }
    engine::Vec2 center = ui.center(chosen->object());
    // Being pressable isn't enough: something else may lie over the centre and take the touch. In
    // that case the command fails and names what is in the way, instead of pressing the wrong
    // thing.
    engine::UiHit hit = ui.topmostAt(center);
    if (hit.button != chosen) {
        found = "the touch at the centre of " + ScenarioReferences::pathOf(chosen->object()) + " goes to " +
                hit.describe();
        return std::nullopt;
    }
    return center;
}

// Takes two frames, and the second one runs before returning, so the next command in the script
// already sees the result of the release.
void ScenarioCommands::touch(engine::Vec2 at) {
    // Begins in one frame and ends, at the same point, in the next.
    runtime_.input().pushTouchDown(kScenarioFinger, at, engine::PointerSpace::Reference);
    frame();
    runtime_.input().pushTouchUp(kScenarioFinger, at, engine::PointerSpace::Reference);
    frame();
}

// Queues one event for a finger the script holds and runs no frame, so several fingers can change
// within the same frame. All checks come before the push, so a failed command leaves both the
// input and the finger's state as they were.
bool ScenarioCommands::heldTouch(const Command& cmd, std::string& found) {
    using K = Command::Kind;
    // The finger number is used directly as an index, so it has to be within the 0 to 9 that
    // Command promises.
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
    // A lift carries no point of its own: it happens where the finger was last put down or moved
    // to.
    engine::Vec2 at = f.at;
    if (cmd.kind != K::TouchUp) {
        at = engine::Screen::fromScenario({float(cmd.x), float(cmd.y)});
        if (cmd.onRef) {
            engine::Object* o = references_.objectOf(cmd.ref, found);
            if (!o) return false;
            bool underCanvas = false;
            // The search starts at the object itself, so an object that carries the canvas counts
            // as being on it.
            for (const engine::Object* p = o; p && !underCanvas; p = p->parent())
                underCanvas = p->getComponent<engine::Canvas>() != nullptr;
            if (!underCanvas) {
                found = ScenarioReferences::pathOf(*o) + " is not on a canvas";
                return false;
            }
            if (!o->activeInHierarchy()) {
                found = ScenarioReferences::pathOf(*o) + " is inactive";
                return false;
            }
            at = runtime_.ui().center(*o);
            const engine::Vec2 window = engine::Screen::layoutSize();
            // The edges count as on the screen: with a layout 1280 wide, x = 1280 is accepted and
            // 1281 is not.
            if (at.x < 0 || at.y < 0 || at.x > window.x || at.y > window.y) {
                char buf[96];
                std::snprintf(buf, sizeof buf, " has its centre off the screen, at (%.0f, %.0f)", at.x, at.y);
                found = ScenarioReferences::pathOf(*o) + buf;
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
    // Remembered for the next command on this finger: `down` decides which commands are allowed,
    // `at` is where a later lift takes place.
    f.down = cmd.kind != K::TouchUp;
    f.at = at;
    return true;
}

// Invokes a method by name without going through the interface. The first candidate component
// whose type has the method settles the outcome: if the argument doesn't fit there, the command
// fails and later candidates aren't tried.
bool ScenarioCommands::call(const Command& cmd, std::string& found) {
    Resolved target = references_.resolve(cmd.ref);
    if (!target) {
        found = target.error;
        return false;
    }
    for (engine::Component* c : ScenarioReferences::candidatesOf(target)) {
        // A component may have no registered type; it is then passed over like one that lacks the
        // method.
        const engine::ComponentType* type = engine::TypeRegistry::of(*c);
        const engine::MethodInfo* m = type ? type->method(cmd.method) : nullptr;
        if (!m) continue;
        engine::Value arg = toValue(cmd.arg);
        // Kinds must match exactly, except that a whole number is accepted where a float is
        // wanted: 3 fits a Float method, but 3.0 doesn't fit an Int one. A method without an
        // argument refuses any literal.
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
        // The lambda holds its own copy of `arg`, so the value doesn't depend on this function's
        // locals when the world runs the call.
        c->world().invoke(c, m->name, [c, m, arg] { m->invoke(c, arg); });
        return true;
    }
    found = "no method " + cmd.method + " on " + cmd.ref.text;
    return false;
}

// Carries out one command and returns whether it succeeded. Run, Until, Press, Tap and Drag
// advance frames; key, pad and held-touch commands only queue input, which needs a later command
// that runs frames to play out.
bool ScenarioCommands::execute(const Command& cmd, std::string& found) {
    using K = Command::Kind;
    engine::Input& input = runtime_.input();
    switch (cmd.kind) {
    case K::Run:
        frames(framesOf(cmd.duration));
        return true;
    case K::Expect:
        return conditions_.check(*cmd.condition, found);
    case K::Until: {
        // Without a limit of its own, the wait lasts 60 seconds of frame time: 3600 frames at a
        // step of 1/60.
        long long limit = cmd.hasLimit ? framesOf(cmd.duration) : std::llround(60.0 / runtime_.config().step);
        for (long long i = 0;; ++i) {
            // Checked before any frame runs, so a condition that already holds costs no time. A
            // limit of N allows N frames and N + 1 checks; a limit of 0 is a single check. On
            // giving up, `found` still holds the last check's reason, and the frame count is put
            // in front of it.
            if (conditions_.check(*cmd.condition, found)) return true;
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
        // With 4 frames, the moves land at 0.25, 0.5, 0.75 and 1 of the way, so the finger is
        // already at the end point when it lifts. The whole drag takes cmd.frames + 2 frames. With
        // 0 frames the loop is skipped, division included, and the finger lifts at the end point
        // straight after going down.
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
        Resolved r = references_.resolve(cmd.ref);
        // Two different failures: a reference that didn't resolve brings its own error, while one
        // that resolved to something other than an object needs a message made here.
        if (!r || !r.object) {
            found = r ? cmd.ref.text + " is not an object" : r.error;
            return false;
        }
        engine::Vec3 to{float(cmd.x), float(cmd.y), float(cmd.z)};
        if (cmd.kind == K::MoveToRef) {
            Resolved o = references_.resolve(cmd.other);
            if (!o || !o.object) {
                found = o ? cmd.other.text + " is not an object" : o.error;
                return false;
            }
            // The target's position is read once, now; the moved object doesn't follow it
            // afterwards.
            to = o.object->transform().position();
        }
        r.object->transform().setPosition(to);
        return true;
    }
    case K::Activate:
    case K::Deactivate: {
        Resolved r = references_.resolve(cmd.ref);
        if (!r || !r.object) {
            found = r ? cmd.ref.text + " is not an object" : r.error;
            return false;
        }
        // Deactivating touches only the object itself. Activating also switches on every ancestor,
        // and they stay on afterwards.
        if (cmd.kind == K::Deactivate) {
            r.object->setActive(false);
            return true;
        }
        // Ancestors first, so that the object's subtree activates once, as a whole.
        std::vector<engine::Object*> chain;
        // For /A/B/C the chain is C, B, A, and the reverse walk below activates A, then B, then C.
        for (engine::Object* o = r.object; o; o = o->parent()) chain.push_back(o);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->setActive(true);
        return true;
    }
    case K::PrefSet:
        runtime_.prefs().setInt(cmd.name, static_cast<int>(cmd.integer));
        // Flushed at once, so the change is written out before the next command runs.
        runtime_.prefs().flush();
        return true;
    case K::PrefDeleteAll:
        runtime_.prefs().deleteAll();
        runtime_.prefs().flush();
        return true;
    case K::Restart:
        // The finger states are cleared and the places marked only after the restart, so both
        // belong to the new run. framesRun_ is kept, so a seed command after a restart is still
        // refused if any frame ran before it.
        runtime_.restart();
        fingers_ = {}; // gone with the run's input, never lifted
        conditions_.markPlaces();
        return true;
    case K::Mark:
        conditions_.mark();
        return true;
    case K::TouchDown:
    case K::TouchMove:
    case K::TouchUp:
        return heldTouch(cmd, found);
    case K::Seed:
        // Commands that run no frames may come before the seed; a single frame is enough to refuse
        // it.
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
        // An empty path means the name was refused and `found` already says why, so no screenshot
        // is attempted.
        return !path.empty() && runtime_.screenshot(path, found);
    }
    case K::Screen:
        // From the next frame on, as a window resized to it (or, before the first, --window WxH).
        engine::Screen::setSize(cmd.width, cmd.height);
        return true;
    // A new ad command needs a case both here and in adsCommand; with this one alone it would
    // reach the default there and fail without a reason.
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

// Hands the recorder the commands that change the game directly, without passing through its
// input. It uses the runtime's recorder without a check, so call it only while one is set. A new
// command of that sort needs a case here, or a replay would miss its effect.
void ScenarioCommands::copyThrough(const Command& cmd) {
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

} // namespace village
