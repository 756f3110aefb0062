// engine/platform/FramePacer.hpp — holds a frame loop to a target rate and measures the real frame delta.
#pragma once
#include "engine/platform/Clock.hpp"

#include <functional>

namespace engine {

// Where vsync is missing (offscreen, some X servers) a loop would spin as fast as it can; the pacer
// sleeps away the rest of each frame interval instead. Deadlines advance by whole intervals so that
// the average rate holds; a frame later than a whole interval restarts the schedule from now rather
// than rushing frames to catch up.
class FramePacer {
public:
    using NowFunction = std::function<double()>;
    using SleepFunction = std::function<void(double)>;

    // `targetInterval` seconds per frame; 0 measures only (vsync paces the loop).
    explicit FramePacer(double targetInterval = 1.0 / 60.0, NowFunction now = &Clock::now,
                        SleepFunction sleep = &Clock::sleep);

    void setTargetInterval(double seconds) { interval_ = seconds > 0.0 ? seconds : 0.0; }
    double targetInterval() const { return interval_; }

    // Longest delta frame() reports: a stall (a debugger, a dragged window) then counts as one
    // long frame instead of a jump that the game would have to simulate.
    void setMaxDelta(double seconds) { maxDelta_ = seconds; }

    // Call once per frame, after the swap: waits out the rest of the interval, then returns the
    // seconds since the previous call (the target interval, or 0 when unpaced, on the first call).
    double frame();

private:
    NowFunction now_;
    SleepFunction sleep_;
    double interval_;
    double maxDelta_ = 0.25;
    double last_ = 0.0;
    double deadline_ = 0.0;
    bool started_ = false;
};

} // namespace engine
