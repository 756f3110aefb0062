// engine/services/SplashAd.hpp — the splash-ad simulator: its default splash once per run.
#pragma once

namespace engine {

// The first request of a run shows the splash; every later request of the run is ignored at no
// cost (the main menu requests it on every GUI pass: the check is inline and touches nothing else).
// When drawn (a windowed game run) the splash is a full-screen card that takes all input and closes
// itself after `seconds` of unscaled time or on a tap; when not drawn (scenarios, headless) the
// showing is recorded and nothing covers the game.
class SplashAd {
public:
    explicit SplashAd(bool drawn = false, double seconds = 2.0) : drawn_(drawn), seconds_(seconds) {}
    SplashAd(const SplashAd&) = delete;
    SplashAd& operator=(const SplashAd&) = delete;

    void show() {
        if (requested_) return;
        showFirst();
    }

    // Splash ads shown since the start of the run (0 or 1).
    int shows() const { return shows_; }
    // The card is on screen (only ever when drawn).
    bool onScreen() const { return onScreen_; }
    bool drawn() const { return drawn_; }
    double seconds() const { return seconds_; }
    double secondsOnScreen() const { return onScreen_ ? now_ - startedAt_ : 0.0; }
    void dismiss() { onScreen_ = false; } // a tap on the card

    void update(double unscaledNow); // FramePhase::Start: closes the card when its time is up
    void resetRun();                 // shows again once, nothing on screen

private:
    void showFirst();

    bool drawn_;
    double seconds_;
    bool requested_ = false;
    bool onScreen_ = false;
    int shows_ = 0;
    double startedAt_ = 0.0;
    double now_ = 0.0;
};

} // namespace engine
