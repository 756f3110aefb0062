// app/FrameStats.hpp — how evenly a window's frames came: intervals between presents and the work in each.
#pragma once
#include "engine/render/Renderer.hpp"

#include <map>
#include <string>
#include <vector>

namespace village {

// Fed once per frame with the time it began (after the previous frame's pacing) and the time its work
// ended (after the swap, before the pacer sleeps); a frame's interval is from its start to the next
// frame's. A frame that loaded a scene is kept apart: a load is a designed pause with the previous
// picture held on screen, not a hitch in play.
class FrameStats {
public:
    explicit FrameStats(double targetInterval) : target_(targetInterval) {}

    // `draws`: what the frame's picture asked of the GPU for its meshes.
    void frame(double began, double workEnded, bool loadedScene, const std::string& scene,
               const engine::DrawCounts& draws = {});

    // key=value lines: frames, loads, the interval's mean, p50, p95, p99 and max in ms, the work's
    // p50, p99 and max in ms and how many frames worked over 25 ms (play frames only: neither a load
    // nor the first frame after one), the longest first frame of a scene (cut_max_ms), and hitches:
    // intervals over 1.5 target intervals in play, then one "hitch=" line for each of the first
    // twenty: frame number, interval in ms, scene. Then the loads: the longest work of a load frame or
    // of the first frame after it (load_max_ms), how many loads had either over 50 ms, and one "load="
    // line each: the scene loaded, the one before it, both works in ms. Last, one "scene=" line for
    // each scene's play frames: name, frames, work p50, p99, max in ms, frames over 25 ms, and per
    // frame on average its mesh draw calls, how many of them were instanced batches and the
    // placements those drew.
    std::string summary() const;
    bool write(const std::string& file) const;

private:
    double target_;
    double lastBegan_ = -1.0;
    bool lastLoaded_ = false;
    bool lastWasCut_ = false;
    double cutMax_ = 0.0; // the longest first shown frame of a scene
    long hitchCount_ = 0;
    std::vector<double> intervals_; // seconds, frames that loaded no scene
    std::vector<double> work_;
    int loads_ = 0;
    int frames_ = 0;
    std::vector<std::string> hitches_;
    // Loads in order: the scene before, the scene loaded, the load frame's work and its next frame's.
    struct Load {
        std::string from, to;
        double work = 0, next = -1;
    };
    std::vector<Load> loadList_;
    std::string lastScene_;
    std::map<std::string, std::vector<double>> sceneWork_; // play frames' work, by scene
    std::map<std::string, engine::DrawCounts> sceneDraws_; // their draw counts summed, by scene
};

} // namespace village
