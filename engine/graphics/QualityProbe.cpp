// engine/graphics/QualityProbe.cpp — the probe's stand-in view, its timing and the choice of tier.
#include "engine/graphics/QualityProbe.hpp"

#include "engine/graphics/PrimitiveMesh.hpp"
#include "engine/platform/Clock.hpp"

#include <algorithm>

namespace engine {

namespace {
// Times a fixed street scene in each quality tier and settles on the highest one reached before a
// tier fails to fit the frame budget. The caller repeats step() until it returns false; each
// working call draws one frame, with tier_ and frame_ holding the place between calls. The times
// gathered per tier are reduced to a median by costMs(), and choose() climbs through those costs.
constexpr int kStreetLength = 12; // boxes on each side of the street
} // namespace

// Uploading here keeps the mesh uploads out of the frames that step() times.
QualityProbe::QualityProbe(Renderer& renderer) : renderer_(renderer) {
    ground_ = renderer_.uploadMesh(makePrimitiveMesh(PrimitiveMesh::plane));
    box_ = renderer_.uploadMesh(makePrimitiveMesh(PrimitiveMesh::box));
}

QualityProbe::~QualityProbe() {
    renderer_.releaseMesh(ground_);
    renderer_.releaseMesh(box_);
}

// Returns true while more calls are needed. The call that completes the last tier also leaves the
// renderer in the chosen one.
bool QualityProbe::step() {
    if (done()) return false;
    const QualityTier tier = allQualityTiers()[std::size_t(tier_)];
    renderer_.setQuality(tier);
    const double began = Clock::now();
    drawFrame();
    renderer_.finish();
    // A tier's first frame is drawn but not recorded, so one-off work after the switch does not
    // count. Each tier therefore yields framesPerTier - 1 times.
    if (frame_ > 0) times_[std::size_t(tier_)].push_back((Clock::now() - began) * 1000.0);
    if (++frame_ == framesPerTier) {
        frame_ = 0;
        ++tier_;
    }
    if (done()) renderer_.setQuality(chosen());
    return !done();
}

void QualityProbe::drawFrame() {
    const Color sky{0.62f, 0.78f, 0.95f, 1.0f};
    renderer_.beginFrame(sky);
    const PixelSize size = renderer_.frameSize();
    // A frame of zero height would divide by zero, so 16:9 stands in.
    const float aspect = size.height > 0 ? float(size.width) / float(size.height) : 16.0f / 9.0f;
    const Vec3 eye{0.0f, 3.0f, -8.0f};
    const Quat look = Quat::euler(12.0f, 0.0f, 0.0f);
    const Mat4 view = Mat4::rotation(look.inverse()) * Mat4::translation(-eye);
    renderer_.setCamera(view, Mat4::perspective(60.0f, aspect, 0.3f, 300.0f), eye);
    DirectionalLight sun;
    sun.direction = Quat::euler(50.0f, -30.0f, 0.0f) * Vec3::forward();
    renderer_.setLight(sun);
    renderer_.setFog({true, sky, 40.0f, 160.0f});

    std::vector<Mat4> boxes;
    for (int i = 0; i < kStreetLength; ++i)
        for (float side : {-7.0f, 7.0f})
            boxes.push_back(Mat4::trs({side, 1.5f, float(i) * 9.0f},
                                      Quat::euler(0.0f, float(i) * 17.0f, 0.0f), {5.0f, 3.0f, 6.0f}));
    const Mat4 ground = Mat4::scaling({300.0f, 1.0f, 300.0f});
    // Tiers with shadow maps draw all 24 boxes a second time from the sun; the others get discs
    // further down. The test reads the renderer's tier, so step() must set it before drawing.
    if (tierMapsShadows(renderer_.quality())) {
        const Vec3 d = sun.direction.normalized();
        // This needs a sun that is not straight overhead: parallel to up, the cross product would
        // have no length to normalise.
        const Vec3 right = cross(Vec3::up(), d).normalized();
        Mat4 lightView = Mat4::rotation(Quat::lookRotation(d, cross(d, right)).inverse()) *
                         Mat4::translation(-Vec3{0.0f, 0.0f, 18.0f});
        renderer_.beginShadowPass(Mat4::orthographic(-30, 30, -30, 30, -120, 120) * lightView);
        for (const Mat4& m : boxes) renderer_.drawShadowCaster(box_, m);
        renderer_.endShadowPass();
        // Sets the street view again, so the visible meshes use it whatever the shadow pass did to
        // the camera.
        renderer_.setCamera(view, Mat4::perspective(60.0f, aspect, 0.3f, 300.0f), eye);
    }
    Material grass;
    grass.color = {0.45f, 0.7f, 0.35f, 1.0f};
    Material wall;
    wall.color = {0.85f, 0.8f, 0.7f, 1.0f};
    renderer_.drawMesh(ground_, ground, grass);
    for (const Mat4& m : boxes) renderer_.drawMesh(box_, m, wall);
    if (!tierMapsShadows(renderer_.quality())) {
        std::vector<ShadowDisc> discs;
        for (const Mat4& m : boxes) {
            ShadowDisc disc;
            // Column 3 of the matrix holds the box's position; the height is replaced by 0 to lay
            // the disc on the ground.
            disc.centre = {m.at(0, 3), 0.0f, m.at(2, 3)};
            disc.across = {3.5f, 0.0f, 0.0f};
            disc.along = {0.0f, 0.0f, 4.0f};
            discs.push_back(disc);
        }
        renderer_.drawShadowDiscs(discs);
    }
    renderer_.endFrame();
}

// The median keeps one slow frame from deciding: of 7 times it takes the fourth smallest, of an
// even number the upper middle one. A tier without times costs 0, which choose() treats as not
// fitting.
double QualityProbe::costMs(QualityTier tier) const {
    std::vector<double> t = times_[std::size_t(tier)];
    if (t.empty()) return 0.0;
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

QualityTier QualityProbe::chosen() const {
    std::vector<double> costs;
    for (QualityTier t : allQualityTiers()) costs.push_back(costMs(t));
    return choose(costs);
}

// Costs must be in the order of allQualityTiers(). If the limit were 8 ms, costs of 3, 9 and 5
// would pick the first tier, because the climb ends at 9. When not even the first fits, the
// default tier is returned.
QualityTier QualityProbe::choose(const std::vector<double>& costsMs) {
    QualityTier best = defaultQualityTier;
    // Each tier adds to the one below: the first that does not fit ends the climb (a noisy measure
    // never skips to a dearer tier over one that did not fit).
    for (std::size_t i = 0; i < costsMs.size() && i < allQualityTiers().size(); ++i) {
        // Written as a negated test so that a NaN cost also ends the climb.
        if (!(costsMs[i] > 0.0 && costsMs[i] <= frameBudgetMs * probeShareOfBudget)) break;
        best = allQualityTiers()[i];
    }
    return best;
}

} // namespace engine
