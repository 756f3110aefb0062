// engine/platform/FramePacer.cpp — sleep to the next deadline, then measure.
#include "engine/platform/FramePacer.hpp"

#include <algorithm>
#include <utility>

namespace engine {

// Each paced frame() after the first sleeps until a stored deadline, moves it on, then reports the
// clamped time since the previous call.
FramePacer::FramePacer(double targetInterval, NowFunction now, SleepFunction sleep)
    : now_(std::move(now)), sleep_(std::move(sleep)), interval_(targetInterval > 0.0 ? targetInterval : 0.0) {
}

double FramePacer::frame() {
    if (!started_) {
        started_ = true;
        last_ = now_();
        deadline_ = last_ + interval_;
        return interval_;
    }
    if (interval_ > 0.0) {
        double t = now_();
        if (t < deadline_) {
            sleep_(deadline_ - t);
            // Counted from the old deadline, not the wake-up time, so an oversleep shortens the
            // next wait.
            deadline_ += interval_;
        } else if (t - deadline_ > interval_) {
            // Interval 0.1, deadline 1.0: arriving at 1.25 sets 1.35, arriving at 1.05 sets 1.1.
            deadline_ = t + interval_; // far behind: start a fresh schedule
        } else {
            deadline_ += interval_;
        }
    }
    // Read again because the sleep has moved the clock.
    double t = now_();
    double delta = std::clamp(t - last_, 0.0, maxDelta_);
    last_ = t;
    return delta;
}

} // namespace engine
