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
    // With ten samples and fraction 0.95, 0.95 * 9 = 8.55 rounds to index 9, the largest sample;
    // 0.50 gives 4.5, which lround takes away from zero to index 5.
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

void FrameStats::frame(double began, double workEnded, bool loadedScene, const std::string& scene,
                       const engine::DrawCounts& draws) {
    // The state left by the previous call is copied out before it is overwritten, because the
    // interval that ends now belongs to the previous frame and is judged by that frame's flags.
    const double previous = lastBegan_;
    const bool previousLoaded = lastLoaded_;
    const bool previousWasCut = lastWasCut_;
    lastBegan_ = began;
    lastLoaded_ = loadedScene;
    lastWasCut_ = previousLoaded; // this frame is the first one shown after a load
    ++frames_;
    const double work = workEnded - began;
    if (loadedScene) {
        ++loads_;
        // lastScene_ is updated only further down, so here it still names the scene being left; it
        // is empty for a load on the first frame, which summary() prints as "the start".
        loadList_.push_back({lastScene_, scene, work});
    } else if (previousLoaded && !loadList_.empty()) {
        loadList_.back().next = work; // the first frame after a load is the load's, not play's
    } else {
        work_.push_back(work);
        // The scene's work sample and its draw sums are added in the same branch, so both maps
        // hold the same names; summary() relies on that.
        sceneWork_[scene].push_back(work);
        engine::DrawCounts& sum = sceneDraws_[scene];
        sum.draws += draws.draws;
        sum.batches += draws.batches;
        sum.batched += draws.batched;
    }
    lastScene_ = scene;
    // The interval that ends here is the previous frame's: a load's own length is not a hitch.
    if (previous < 0.0 || previousLoaded) return;
    // The interval is stored before the cut test below, so a cut still counts in the mean and the
    // percentiles and is only kept out of the hitches.
    intervals_.push_back(began - previous);
    // Nor is the first picture of a new scene's, which cuts from the old one: no motion runs across
    // a cut for a late frame to break. Counted apart.
    if (previousWasCut) {
        cutMax_ = std::max(cutMax_, began - previous);
        return;
    }
    // With a target of 16.67 ms the limit is 25 ms. Only the first twenty hitches keep a line,
    // while hitchCount_ below goes on counting past them.
    if (began - previous > 1.5 * target_ && hitches_.size() < 20) {
        char buf[160];
        // frames_ already includes the current frame, so subtracting one gives the frame whose
        // interval this was, counted from 1.
        std::snprintf(buf, sizeof buf, "hitch=frame %d, %.1f ms, %s\n", frames_ - 1,
                      (began - previous) * 1000.0, scene.c_str());
        hitches_.push_back(buf);
    }
    if (began - previous > 1.5 * target_) ++hitchCount_;
}

std::string FrameStats::summary() const {
    // Sorting works on copies, so the samples stay in arrival order and summary() can be called in
    // the middle of a run.
    std::vector<double> intervals = intervals_, work = work_;
    std::sort(intervals.begin(), intervals.end());
    std::sort(work.begin(), work.end());
    double sum = 0.0;
    for (double i : intervals) sum += i;
    const long hitches = hitchCount_;
    // The frames figure is the number of play samples, not frames_, which also counts loads and
    // the frame after each.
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
    out += "work_over_25=" +
           std::to_string(std::count_if(work.begin(), work.end(), [](double w) { return w > 0.025; })) + "\n";
    out += line("cut_max_ms", cutMax_);
    out += "hitches=" + std::to_string(hitches) + "\n";
    for (const std::string& h : hitches_) out += h;
    double loadMax = 0;
    long loadsOver50 = 0;
    std::string loadLines;
    for (const Load& l : loadList_) {
        // next stays at -1 when a load is followed directly by another load or by the end of the
        // run; max() then picks the load's own work.
        const double longest = std::max(l.work, l.next);
        loadMax = std::max(loadMax, longest);
        if (longest > 0.050) ++loadsOver50;
        char buf[256];
        std::snprintf(buf, sizeof buf, "load=%s after %s, load frame %.1f ms, next frame %.1f ms\n",
                      l.to.c_str(), l.from.empty() ? "the start" : l.from.c_str(), l.work * 1000.0,
                      l.next < 0 ? 0.0 : l.next * 1000.0);
        loadLines += buf;
    }
    out += line("load_max_ms", loadMax);
    out += "loads_over_50=" + std::to_string(loadsOver50) + "\n";
    out += loadLines;
    for (const auto& [name, samples] : sceneWork_) {
        std::vector<double> sorted = samples;
        std::sort(sorted.begin(), sorted.end());
        // operator[] cannot be used on a const map, and at() finds the name because frame() fills
        // both maps together.
        const engine::DrawCounts& d = sceneDraws_.at(name);
        // A scene enters the map only along with its first sample, so n is at least 1 and both the
        // averages and sorted.back() are valid.
        const double n = static_cast<double>(sorted.size());
        char buf[320];
        std::snprintf(buf, sizeof buf,
                      "scene=%s frames %zu work_p50 %.2f work_p99 %.2f work_max %.2f over_25 %ld draws %.1f "
                      "batches %.1f batched %.1f\n",
                      name.c_str(), sorted.size(), percentile(sorted, 0.50) * 1000.0,
                      percentile(sorted, 0.99) * 1000.0, sorted.back() * 1000.0,
                      static_cast<long>(
                          std::count_if(sorted.begin(), sorted.end(), [](double w) { return w > 0.025; })),
                      d.draws / n, d.batches / n, d.batched / n);
        out += buf;
    }
    return out;
}

bool FrameStats::write(const std::string& file) const {
    std::ofstream out(file);
    out << summary();
    // A file that could not be opened leaves the stream in a failed state, which makes this false.
    return static_cast<bool>(out);
}

} // namespace village
