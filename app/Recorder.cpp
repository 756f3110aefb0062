// app/Recorder.cpp — the recording's lines: the starting state, inputs at their frames, checkpoints.
#include "app/Recorder.hpp"

#include <climits>
#include <cmath>
#include <ctime>

#include "app/Runtime.hpp"
#include "app/scenario/Scenario.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Screen.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/services/AdOverlay.hpp"
#include "engine/services/Services.hpp"
#include "kit/minimap/Minimap.hpp"

namespace village {

namespace {
constexpr int64_t kMouseSource = INT64_MIN; // the mouse's touch, apart from every finger id
constexpr int kFingers = 10;                // a script's fingers are 0..9
} // namespace

std::unique_ptr<Recorder> Recorder::open(const std::string& file, std::string& error) {
    std::FILE* out = std::fopen(file.c_str(), "w");
    if (!out) {
        error = "record: cannot write " + file;
        return nullptr;
    }
    return std::unique_ptr<Recorder>(new Recorder(file, out));
}

Recorder::Recorder(std::string file, std::FILE* out) : file_(std::move(file)), out_(out) {}

Recorder::~Recorder() {
    if (out_) std::fclose(out_);
}

std::string Recorder::number(double v) {
    // Nine significant digits bring every float back exactly; integers stay short.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

void Recorder::attach(Runtime& runtime) {
    runtime_ = &runtime;
    runtime.onRunStart([this] { startRun(); });
}

void Recorder::startRun() {
    engine::World& world = runtime_->world();
    world.addHook(engine::FramePhase::Start, [this] { frameStart(); });
    world.addHook(engine::FramePhase::End, [this] { frameEnd(); });
    runtime_->input().setPushListener([this](const engine::Input::Raw& e) { pushed(e); });
    runtime_->services().ads().setEndListener([this](engine::AdKind kind, engine::AdNetwork::EndCause cause) {
        adEnded(static_cast<int>(kind), static_cast<int>(cause));
    });
    // A new run's network starts from a scenario's defaults again, as the replay's does; the fingers
    // went with the old run's input, never lifted.
    interstitialReady_ = rewardedReady_ = false;
    initialized_ = true;
    fingers_.clear();
    toTheAd_.clear();
    last_.clear();
    panelMarks_ = 0;
}

std::string Recorder::sceneName() const {
    return runtime_->running() ? runtime_->world().sceneName() : std::string();
}

// ---------------------------------------------------------------- lines

void Recorder::line(int64_t frame, std::string text) {
    if (!out_) return;
    if (!headerDone_) {
        early_.push_back(std::move(text));
        return;
    }
    if (frame != slotFrame_) {
        flushSlot();
        slotFrame_ = frame;
    }
    slot_.emplace_back(-1, std::move(text));
}

void Recorder::moveLine(int64_t frame, int finger, std::string text) {
    if (!out_) return;
    if (headerDone_ && frame == slotFrame_) {
        // Only where the finger stands at the input step counts: a move replaces the slot's last one.
        for (auto it = slot_.rbegin(); it != slot_.rend(); ++it) {
            if (it->first != finger) continue;
            if (it->second.rfind("touch move ", 0) == 0) {
                it->second = std::move(text);
                return;
            }
            break;
        }
    }
    line(frame, std::move(text));
    if (headerDone_) slot_.back().first = finger;
}

void Recorder::flushSlot() {
    if (slot_.empty()) return;
    if (slotFrame_ > written_)
        std::fprintf(out_, "run %lldf\n", static_cast<long long>(slotFrame_ - written_));
    written_ = slotFrame_;
    for (auto& [finger, text] : slot_) std::fprintf(out_, "%s\n", text.c_str());
    slot_.clear();
}

void Recorder::header() {
    headerDone_ = true;
    std::time_t now = std::time(nullptr);
    char when[64];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
    const Runtime::Config& config = runtime_->config();
    std::fprintf(out_,
                 "# A run recorded by village --record on %s, %s, at the fixed step of 60 frames a\n"
                 "# second. Replay: village --headless --scenario %s\n",
                 when,
                 config.scenario   ? "beside a scenario"
                 : config.headless ? "headless"
                                   : "in a window",
                 file_.c_str());
    std::fprintf(out_, "screen %d %d\n", engine::Screen::width(), engine::Screen::height());
    screenWidth_ = engine::Screen::width();
    screenHeight_ = engine::Screen::height();
    std::fprintf(out_, "seed %llu\n", static_cast<unsigned long long>(config.seed));
    std::fprintf(out_, "pref delete-all\n");
    for (const auto& [key, value] : runtime_->prefs().values())
        std::fprintf(out_, "pref set %s %d\n", key.c_str(), value);
    engine::AdNetwork& ads = runtime_->services().ads();
    pacing_ = ads.pacing();
    if (pacing_) std::fprintf(out_, "ads pacing on\n");
    // The network of a window run starts up after a delay: the replay holds it until that frame.
    initialized_ = ads.initialized();
    if (!initialized_) std::fprintf(out_, "ads hold-init\n");
    for (std::string& text : early_) std::fprintf(out_, "%s\n", text.c_str());
    early_.clear();
}

// ---------------------------------------------------------------- the frame

void Recorder::frameStart() {
    ++started_;
    inFrame_ = true;
    // What changed in this frame's start (after the services' own step) must act before it.
    const int64_t before = started_ - 1;
    engine::AdNetwork& ads = runtime_->services().ads();
    if (!headerDone_) header();
    if (!initialized_ && ads.initialized()) line(before, "ads init");
    initialized_ = ads.initialized();
    if (ads.pacing() != pacing_) line(before, ads.pacing() ? "ads pacing on" : "ads pacing off");
    pacing_ = ads.pacing();
    bool interstitial = ads.isReady(engine::AdKind::Interstitial);
    bool rewarded = ads.isReady(engine::AdKind::Rewarded);
    if (interstitial != interstitialReady_)
        line(before, interstitial ? "ads interstitial ready" : "ads interstitial none");
    if (rewarded != rewardedReady_) line(before, rewarded ? "ads rewarded ready" : "ads rewarded none");
    interstitialReady_ = interstitial;
    rewardedReady_ = rewarded;
    if (engine::Screen::width() != screenWidth_ || engine::Screen::height() != screenHeight_) {
        screenWidth_ = engine::Screen::width();
        screenHeight_ = engine::Screen::height();
        line(before, "screen " + std::to_string(screenWidth_) + " " + std::to_string(screenHeight_));
    }
}

void Recorder::frameEnd() {
    inFrame_ = false;
    for (int marks = runtime_->services().app().marks(); panelMarks_ < marks; ++panelMarks_)
        mark("pause panel");
    if (started_ % checkpointFrames == 0) checkpoint();
}

void Recorder::checkpoint() {
    const int64_t at = started_;
    char head[160];
    std::snprintf(head, sizeof head, "# checkpoint at frame %lld, %.1f s: scene %s",
                  static_cast<long long>(at), double(at) / 60.0, sceneName().c_str());
    line(at, head);
    line(at, "expect scene " + sceneName());
    engine::PrefStore& prefs = runtime_->prefs();
    line(at, prefs.hasKey("coins") ? "expect pref coins == " + std::to_string(prefs.getInt("coins", 0))
                                   : "expect pref coins absent");
    // The player: what the minimap follows, found as the replay resolves `Minimap` (the first live one,
    // in scene order).
    kit::Minimap* map = nullptr;
    runtime_->world().visit([&](engine::Object& o) {
        for (auto& c : o.components())
            if (auto* m = dynamic_cast<kit::Minimap*>(c.get()); m && m->isLive()) {
                map = m;
                return false;
            }
        return true;
    });
    if (map && map->target.get()) {
        engine::Vec3 p = map->target.get()->transform().position();
        line(at, "expect position Minimap.target near " + number(p.x) + " " + number(p.y) + " " +
                     number(p.z) + " within " + number(positionTolerance));
    }
    flushSlot();
    std::fflush(out_);
}

// ---------------------------------------------------------------- inputs

int Recorder::fingerFor(int64_t source, bool down) {
    auto it = fingers_.find(source);
    if (!down) return it == fingers_.end() ? -1 : it->second;
    if (it != fingers_.end()) return it->second;
    for (int f = 0; f < kFingers; ++f) {
        bool used = false;
        for (auto& [s, g] : fingers_) used = used || g == f;
        if (!used) {
            fingers_[source] = f;
            return f;
        }
    }
    return -1;
}

void Recorder::pushed(const engine::Input::Raw& e) {
    using R = engine::Input::Raw;
    const int64_t at = started_;
    engine::Services& services = runtime_->services();
    // The splash card is drawn only in a window: what it takes, the replay's game must not hear. An
    // ad's own controls are written as the ad's event; a tap on its body, a click, reaches the
    // replay's ad, which is on screen in the same frames.
    bool covered = services.splash().onScreen();
    if (auto ad = services.ads().onScreen()) {
        auto on = [&](engine::Rect r, bool shown) { return shown && r.contains(e.position); };
        covered = covered || on(engine::AdOverlay::closeControlRect(), ad->closeControl) ||
                  on(engine::AdOverlay::skipControlRect(), ad->skipControl);
    }
    auto pointer = [&](int64_t source, int kind) {
        // kind: 0 down, 1 move, 2 up
        if (kind == 0 && covered) toTheAd_[source] = true;
        if (toTheAd_.count(source)) {
            if (kind == 2) toTheAd_.erase(source);
            return;
        }
        int f = fingerFor(source, kind == 0);
        if (f < 0) return;
        const engine::Vec2 p = engine::Screen::toScenario(e.position); // scenario points are screen fractions
        const std::string where = number(p.x) + " " + number(p.y) + " " + std::to_string(f);
        if (kind == 0) {
            line(at, "touch down " + where);
        } else if (kind == 1) {
            moveLine(at, f, "touch move " + where);
        } else {
            // The lift may be where no move took the finger: `touch up` lifts it where it was.
            if (!(last_[source] == e.position)) moveLine(at, f, "touch move " + where);
            line(at, "touch up " + std::to_string(f));
            fingers_.erase(source);
        }
        last_[source] = e.position;
    };
    switch (e.kind) {
    case R::TouchDown:
        pointer(e.id, 0);
        break;
    case R::TouchMove:
        pointer(e.id, 1);
        break;
    case R::TouchUp:
        pointer(e.id, 2);
        break;
    case R::MouseDown:
        if (e.id == 0) pointer(kMouseSource, 0);
        break;
    case R::MouseMove:
        if (fingers_.count(kMouseSource)) pointer(kMouseSource, 1);
        break;
    case R::MouseUp:
        if (e.id == 0 && (fingers_.count(kMouseSource) || toTheAd_.count(kMouseSource)))
            pointer(kMouseSource, 2);
        break;
    case R::KeyDown:
    case R::KeyUp:
        if (e.key == "f9") {
            if (e.kind == R::KeyDown) mark("F9");
            break;
        }
        line(at, std::string(e.kind == R::KeyDown ? "key down " : "key up ") + e.key);
        break;
    case R::PadDown:
    case R::PadUp:
        line(at, std::string(e.kind == R::PadDown ? "pad down " : "pad up ") + e.key);
        break;
    case R::PadAxis:
        line(at, "pad axis " + e.key + " " + number(e.value));
        break;
    case R::TouchCancel:
    case R::MouseCancel:
        // Pushed by a full-screen ad taking the screen (the replay's ad does the same) or by a lost
        // focus; the script's finger stays down until its lift, which then reaches nothing.
        break;
    }
}

void Recorder::adEnded(int kind, int cause) {
    using Cause = engine::AdNetwork::EndCause;
    // Inside a frame (its close control, a video at its end) it acts in that frame: the line goes
    // before it. Between frames (a scenario's own `ads finish`) it goes here.
    const int64_t at = inFrame_ ? started_ - 1 : started_;
    (void)kind;
    line(at, static_cast<Cause>(cause) == Cause::Skipped ? "ads skip" : "ads finish");
}

void Recorder::copyThrough(const Command& cmd) {
    using K = Command::Kind;
    // Before the first frame the header's store already holds a scenario's own pref lines.
    if ((cmd.kind == K::PrefSet || cmd.kind == K::PrefDeleteAll) && started_ == 0) return;
    line(started_, cmd.text);
}

void Recorder::copyLine(const std::string& text) {
    line(started_, text);
}

void Recorder::mark(const std::string& from) {
    char buf[200];
    std::snprintf(buf, sizeof buf, "# MARK (%s) at frame %lld, %.1f s, scene %s: something is wrong here",
                  from.c_str(), static_cast<long long>(started_), double(started_) / 60.0,
                  sceneName().c_str());
    line(started_, buf);
}

void Recorder::finish() {
    if (finished_ || !out_) return;
    finished_ = true;
    if (!headerDone_ && runtime_ && runtime_->running()) header();
    flushSlot();
    if (started_ > written_) std::fprintf(out_, "run %lldf\n", static_cast<long long>(started_ - written_));
    written_ = started_;
    if (runtime_ && runtime_->running()) {
        std::fprintf(out_, "# the end, at frame %lld, %.1f s\n", static_cast<long long>(started_),
                     double(started_) / 60.0);
        std::fprintf(out_, "expect scene %s\n", sceneName().c_str());
        for (const auto& [key, value] : runtime_->prefs().values())
            std::fprintf(out_, "expect pref %s == %d\n", key.c_str(), value);
    }
    std::fclose(out_);
    out_ = nullptr;
}

} // namespace village
