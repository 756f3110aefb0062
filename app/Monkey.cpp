// app/Monkey.cpp — the monkey's actions, its ad moods, its invariant checks and its report.
#include "app/Monkey.hpp"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

#include "app/Runtime.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/Screen.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/services/Services.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/profile/StoredKeys.hpp"

namespace village {

namespace {

constexpr int64_t kFinger = 7;                  // the monkey's own finger id
constexpr long kFramesPerSample = 3600;         // one minute of game time at 60 fps
constexpr double kWidth = 1920, kHeight = 1080; // scenario points: fractions of the whole window
const char* const kKeys[] = {"w", "a", "s", "d", "up", "down", "left", "right", "space", "return", "f"};

// Memory is flat when the last sample is within this much of the sample taken after the warm-up
// (every scene and its textures, sounds and meshes seen once): a leak of a few kB a frame shows as
// tens of MB over an hour, while caches that fill once stay inside it.
constexpr long kFlatSlackKb = 32 * 1024;

// AddressSanitizer keeps freed memory in quarantine (256 MB by default), so resident memory grows by
// design there: a sanitizer build reports the samples but does not judge them.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kJudgeMemory = false;
#else
constexpr bool kJudgeMemory = true;
#endif

} // namespace

Monkey::Monkey(Runtime& runtime, uint64_t seed) : runtime_(runtime), rng_(seed) {}

long Monkey::residentKb() {
    std::FILE* f = std::fopen("/proc/self/statm", "re");
    if (!f) return 0;
    long size = 0, resident = 0;
    const int read = std::fscanf(f, "%ld %ld", &size, &resident);
    std::fclose(f);
    return read == 2 ? resident * (::sysconf(_SC_PAGESIZE) / 1024) : 0;
}

int Monkey::uniform(int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng_);
}

void Monkey::at(long frame, std::function<void()> action) {
    scheduled_.emplace(frame, std::move(action));
}

void Monkey::endAds() {
    engine::Services* services = engine::Services::current();
    if (!services) return;
    engine::AdNetwork& ads = services->ads();
    // Readiness flips now and then, so the game meets both answers at every point of its flow.
    if (uniform(0, 299) == 0) {
        ads.setReady(uniform(0, 1) ? engine::AdKind::Rewarded : engine::AdKind::Interstitial,
                     uniform(0, 1) != 0);
        ++report_.adFlips;
    }
    if (!ads.adOnScreen()) {
        adSeenAt_ = -1;
        return;
    }
    const long now = report_.frames;
    if (adSeenAt_ < 0) {
        adSeenAt_ = now;
        adWait_ = uniform(1, 180);
    }
    if (now - adSeenAt_ < adWait_) return;
    // Finish, skip (a rewarded video before its reward) or its own close control; whichever the ad on
    // screen refuses, finish always ends it.
    bool ended = false;
    switch (uniform(0, 2)) {
    case 0:
        ended = ads.skip();
        break;
    case 1:
        ended = ads.closeByControl();
        break;
    default:
        break;
    }
    if (!ended) ended = ads.finish();
    if (ended) ++report_.adsEnded;
    adSeenAt_ = -1;
}

void Monkey::act() {
    const long now = report_.frames;
    if (now < busyUntil_) return;
    engine::Input& input = runtime_.input();
    engine::UiSystem& ui = runtime_.ui();
    const int roll = uniform(0, 99);
    if (roll < 8) return; // idle frames: timers, coroutines and ads get to run untouched
    if (roll < 68) {
        std::vector<engine::Button*> pressable;
        for (engine::Button* b : ui.buttons())
            if (ui.isPressable(*b)) pressable.push_back(b);
        if (!pressable.empty()) {
            engine::Vec2 c =
                ui.center(pressable[static_cast<size_t>(uniform(0, int(pressable.size()) - 1))]->object());
            input.pushTouchDown(kFinger, c, engine::PointerSpace::Reference);
            const long hold = uniform(1, 6);
            at(now + hold, [&input, c] { input.pushTouchUp(kFinger, c, engine::PointerSpace::Reference); });
            busyUntil_ = now + hold + 1;
            ++report_.presses;
            return;
        }
    }
    auto point = [this] {
        return engine::Screen::fromScenario(
            {float(std::uniform_real_distribution<double>(0, kWidth)(rng_)),
             float(std::uniform_real_distribution<double>(0, kHeight)(rng_))});
    };
    if (roll < 80) {
        engine::Vec2 p = point();
        input.pushTouchDown(kFinger, p, engine::PointerSpace::Reference);
        at(now + 1, [&input, p] { input.pushTouchUp(kFinger, p, engine::PointerSpace::Reference); });
        busyUntil_ = now + 2;
        ++report_.taps;
    } else if (roll < 90) {
        engine::Vec2 a = point(), b = point();
        const int steps = uniform(2, 40);
        input.pushTouchDown(kFinger, a, engine::PointerSpace::Reference);
        for (int i = 1; i <= steps; ++i) {
            const float t = float(i) / float(steps);
            engine::Vec2 p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
            at(now + i, [&input, p] { input.pushTouchMove(kFinger, p, engine::PointerSpace::Reference); });
        }
        at(now + steps + 1, [&input, b] { input.pushTouchUp(kFinger, b, engine::PointerSpace::Reference); });
        busyUntil_ = now + steps + 2;
        ++report_.drags;
    } else {
        // Keys are held for up to two seconds and may overlap touches: driving while tapping.
        std::string key = kKeys[uniform(0, int(std::size(kKeys)) - 1)];
        input.pushKey(key, true);
        at(now + uniform(1, 120), [&input, key] { input.pushKey(key, false); });
        ++report_.keys;
    }
}

bool Monkey::check() {
    auto fail = [this](std::string what) {
        report_.violation = std::move(what);
        report_.violationFrame = report_.frames;
        return false;
    };
    const engine::PrefStore& prefs = runtime_.prefs();
    const int coins = prefs.getInt(StoredKeys::coins, 0);
    if (coins < 0) return fail("coins went negative: " + std::to_string(coins));
    for (int mode = 0; mode < kModes; ++mode) {
        const std::string key = StoredKeys::withIndex(StoredKeys::levelUnlockPrefix, mode);
        const int unlocked = prefs.getInt(key, 0);
        if (unlocked < 0 || unlocked > kLevelsPerMode)
            return fail(key + " is " + std::to_string(unlocked) + ", outside 0.." +
                        std::to_string(kLevelsPerMode));
    }
    const int level = prefs.getInt(StoredKeys::level, 0);
    if (level < 0 || level >= kLevelsPerMode)
        return fail("the level to play is " + std::to_string(level) + ", which its list (0.." +
                    std::to_string(kLevelsPerMode - 1) + ") does not have");
    report_.faults = faultsBefore_ + runtime_.world().faultCount();
    if (report_.faults > 0) return fail("a callback faulted (see the error line above)");
    return true;
}

const MonkeyReport& Monkey::run(long frames) {
    report_.startRssKb = report_.peakRssKb = residentKb();
    report_.rss.emplace_back(0, report_.startRssKb);
    while (report_.frames < frames) {
        if (runtime_.quitRequested()) {
            // A player who quits starts the game again: a relaunch, as a kill would leave it.
            faultsBefore_ += runtime_.world().faultCount();
            runtime_.restart();
            scheduled_.clear();
            busyUntil_ = report_.frames;
            adSeenAt_ = -1;
            ++report_.relaunches;
        }
        endAds();
        act();
        for (auto it = scheduled_.begin(); it != scheduled_.end() && it->first <= report_.frames;) {
            it->second();
            it = scheduled_.erase(it);
        }
        runtime_.frame();
        ++report_.frames;
        ++report_.framesInScene[runtime_.world().sceneName()];
        if (!check()) break;
        if (report_.frames % kFramesPerSample == 0) {
            const long kb = residentKb();
            report_.rss.emplace_back(report_.frames, kb);
            report_.peakRssKb = std::max(report_.peakRssKb, kb);
        }
    }
    return report_;
}

int runMonkey(Runtime& runtime, uint64_t seed, long frames) {
    Monkey monkey(runtime, seed);
    const MonkeyReport& r = monkey.run(frames);
    std::printf("monkey: seed %llu, %ld frames, %ld presses, %ld taps, %ld drags, %ld keys, %ld ad readiness "
                "flips, %ld ads ended, %ld relaunches, %d faults\n",
                static_cast<unsigned long long>(seed), r.frames, r.presses, r.taps, r.drags, r.keys,
                r.adFlips, r.adsEnded, r.relaunches, r.faults);
    for (const auto& [scene, n] : r.framesInScene)
        std::printf("monkey: %ld frames in %s\n", n, scene.c_str());
    std::printf("monkey: resident memory (frame kB):");
    for (const auto& [frame, kb] : r.rss) std::printf(" %ld:%ld", frame, kb);
    std::printf("\nmonkey: peak resident memory %ld kB\n", r.peakRssKb);
    int status = 0;
    if (!r.violation.empty()) {
        std::printf("monkey: FAILED at frame %ld: %s\n", r.violationFrame, r.violation.c_str());
        status = 1;
    }
    // Flat: the last sample against the one after the warm-up (a tenth of the run, at least a minute).
    if (r.rss.size() >= 3) {
        const long warmFrame = std::max(kFramesPerSample, r.frames / 10);
        long warm = r.rss.back().second;
        for (const auto& [frame, kb] : r.rss)
            if (frame >= warmFrame) {
                warm = kb;
                break;
            }
        const long grown = r.rss.back().second - warm;
        std::printf("monkey: memory after warm-up %ld kB, at the end %ld kB (%+ld kB)\n", warm,
                    r.rss.back().second, grown);
        if (kJudgeMemory && grown > kFlatSlackKb && grown * 4 > warm) {
            std::printf("monkey: FAILED: memory grew %ld kB after the warm-up\n", grown);
            status = 1;
        }
    }
    std::printf("monkey: %d passed, %d failed\n", status == 0 ? 1 : 0, status == 0 ? 0 : 1);
    return status;
}

} // namespace village
