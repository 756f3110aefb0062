// app/Monkey.hpp — the seeded monkey: random presses, taps, drags, keys and ad moods over the real game.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace village {

class Runtime;

struct MonkeyReport {
    long frames = 0;
    long presses = 0; // touches at the centre of a pressable button
    long taps = 0;    // touches at random points
    long drags = 0;
    long keys = 0;
    long adFlips = 0; // readiness changes of the interstitial or the rewarded video
    long adsEnded = 0;
    long relaunches = 0; // the game asked to quit and was started again
    int faults = 0;      // callbacks that faulted, over every run
    long startRssKb = 0;
    long peakRssKb = 0;
    std::vector<std::pair<long, long>> rss; // (frame, resident kB), one sample a minute of game time
    std::map<std::string, long> framesInScene;
    std::string violation; // empty while every invariant held
    long violationFrame = -1;
};

// Each frame the monkey may start one action (a press of a random pressable button from
// UiSystem::buttons(), a tap or a drag anywhere, a key held for a while), may flip the ad network's
// readiness, and ends an ad on screen after a short random wait (finish or skip), so that an ad never
// holds the game. After every frame it checks what no input may break: coins never negative, no
// "levelUnlock<mode>" above the mode's level count, the level to play inside its list, no callback
// faulted; and every minute of game time it samples the resident memory, which must stay flat.
// The same seed over the same assets gives the same run.
class Monkey {
public:
    static constexpr int kLevelsPerMode = 6; // what every mode's level list in the game's scenes holds
    static constexpr int kModes = 4;         // the stored unlock keys checked: levelUnlock0..3

    Monkey(Runtime& runtime, uint64_t seed);

    // Runs `frames` frames or until an invariant breaks; the report says which.
    const MonkeyReport& run(long frames);
    const MonkeyReport& report() const { return report_; }

    // Resident memory of this process in kB (from /proc/self/statm); 0 where it cannot be read.
    static long residentKb();

private:
    void act();
    void endAds();
    bool check();
    void at(long frame, std::function<void()> action);
    int uniform(int lo, int hi);

    Runtime& runtime_;
    std::mt19937_64 rng_;
    MonkeyReport report_;
    std::multimap<long, std::function<void()>> scheduled_; // input events of actions under way
    long busyUntil_ = 0;                                   // no new touch before this frame
    long adSeenAt_ = -1;                                   // the frame an ad came on screen
    long adWait_ = 0;
    int faultsBefore_ = 0; // faults of the earlier runs' worlds
};

// `village --headless --monkey SEED --frames N`: runs the monkey, prints its report, and returns the
// exit status (0 every invariant held and memory stayed flat, 1 otherwise).
int runMonkey(Runtime& runtime, uint64_t seed, long frames);

} // namespace village
