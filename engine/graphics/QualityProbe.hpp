// engine/graphics/QualityProbe.hpp — measures what each quality tier costs here, in unseen frames.
#pragma once
#include "engine/render/QualityTier.hpp"
#include "engine/render/Renderer.hpp"

#include <array>
#include <vector>

namespace engine {

// A stand-in for a play view (a ground, a street of boxes under the sun, fog, a shadow under each)
// drawn at each tier in turn, a frame at a time, each timed until the GPU has finished it. The first
// frame of a tier readies its shaders and is not counted. Call step() between frames, after the
// presented frame went to the screen (the next frame clears what it drew): it draws one probe
// frame, and returns false once every tier is measured. The renderer is left at the tier chosen().
class QualityProbe {
public:
    explicit QualityProbe(Renderer& renderer);
    ~QualityProbe();
    QualityProbe(const QualityProbe&) = delete;
    QualityProbe& operator=(const QualityProbe&) = delete;

    static constexpr int framesPerTier = 4; // the first one unmeasured
    // A probe frame costs a share of a play frame: a tier is taken while its probe frame takes at most
    // this share of the frame budget (measured against the chase on two raster threads).
    static constexpr double probeShareOfBudget = 0.5;
    static constexpr double frameBudgetMs = 1000.0 / 60.0;

    bool step();
    bool done() const { return tier_ >= int(allQualityTiers().size()); }
    // The median probe frame of each tier (ms), once measured.
    double costMs(QualityTier tier) const;
    // The costliest tier whose probe frame, and every cheaper one's, fits its share of the budget; the
    // default tier when none does.
    QualityTier chosen() const;
    // The same rule for given costs: cheapest first, as allQualityTiers lists them.
    static QualityTier choose(const std::vector<double>& costsMs);

private:
    void drawFrame();

    Renderer& renderer_;
    MeshHandle ground_, box_;
    int tier_ = 0;
    int frame_ = 0;
    std::array<std::vector<double>, 3> times_{};
};

} // namespace engine
