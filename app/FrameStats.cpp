// app/FrameStats.cpp — percentiles of frame intervals and work times, written as key=value lines.
#include "app/FrameStats.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace village {

namespace {

// The value below which `fraction` of the sorted samples lie (nearest rank).
double percentile(const std::vector<double>& sorted, double fraction) {
    if (sorted.empty()) return 0.0;
    std::size_t rank =
        static_cast<std::size_t>(std::lround(fraction * static_cast<double>(sorted.size() - 1)));
    return sorted[std::min(rank, sorted.size() - 1)];
}

std::string line(const char* key, double seconds) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s=%.2f\n", key, seconds * 1000.0);
    return buf;
}

} // namespace

void FrameStats::frame(double began, double workEnded, bool loadedScene, const std::string& scene) {
    const double previous = lastBegan_;
    const bool previousLoaded = lastLoaded_;
    const bool previousWasCut = lastWasCut_;
    lastBegan_ = began;
    lastLoaded_ = loadedScene;
    lastWasCut_ = previousLoaded; // this frame is the first one shown after a load
    ++frames_;
    if (loadedScene)
        ++loads_;
    else
        work_.push_back(workEnded - began);
    // The interval that ends here is the previous frame's: a load's own length is not a hitch.
    if (previous < 0.0 || previousLoaded) return;
    intervals_.push_back(began - previous);
    // Nor is the first picture of a new scene's, which cuts from the old one: no motion runs across
    // a cut for a late frame to break. Counted apart.
    if (previousWasCut) {
        cutMax_ = std::max(cutMax_, began - previous);
        return;
    }
    if (began - previous > 1.5 * target_ && hitches_.size() < 20) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "hitch=frame %d, %.1f ms, %s\n", frames_ - 1,
                      (began - previous) * 1000.0, scene.c_str());
        hitches_.push_back(buf);
    }
    if (began - previous > 1.5 * target_) ++hitchCount_;
}

std::string FrameStats::summary() const {
    std::vector<double> intervals = intervals_, work = work_;
    std::sort(intervals.begin(), intervals.end());
    std::sort(work.begin(), work.end());
    double sum = 0.0;
    for (double i : intervals) sum += i;
    const long hitches = hitchCount_;
    std::string out = "frames=" + std::to_string(work.size()) + "\nloads=" + std::to_string(loads_) + "\n";
    out += line("target_ms", target_);
    out += line("interval_mean_ms", intervals.empty() ? 0.0 : sum / static_cast<double>(intervals.size()));
    out += line("interval_p50_ms", percentile(intervals, 0.50));
    out += line("interval_p95_ms", percentile(intervals, 0.95));
    out += line("interval_p99_ms", percentile(intervals, 0.99));
    out += line("interval_max_ms", intervals.empty() ? 0.0 : intervals.back());
    out += line("work_p50_ms", percentile(work, 0.50));
    out += line("work_p99_ms", percentile(work, 0.99));
    out += line("work_max_ms", work.empty() ? 0.0 : work.back());
    out += line("cut_max_ms", cutMax_);
    out += "hitches=" + std::to_string(hitches) + "\n";
    for (const std::string& h : hitches_) out += h;
    return out;
}

bool FrameStats::write(const std::string& file) const {
    std::ofstream out(file);
    out << summary();
    return static_cast<bool>(out);
}

} // namespace village
