// engine/services/AdBannerView.hpp — one banner view of the ad network: a size, a place, shown or hidden.
#pragma once
#include <string_view>

#include "engine/math/Vec2.hpp"
#include "engine/services/AdTypes.hpp"
#include "engine/ui/Rect.hpp"

namespace engine {

// The network owns one view per size for the whole process, so a pointer to a view never dangles.
// A view is not a scene object: once shown it stays on screen across scene loads until hidden.
// Where each size sits is fixed by the network in screen terms, as a device's ad SDK places its views:
// anchored to the screen's edges (the banner strip at the bottom centre, the medium rectangle at the
// bottom left) and sized in the network's own units, never stretched with the game's layout. So on a
// screen wider than 16:9 a view keeps its size on the glass while the layout spreads around it, and
// whatever the interface scaling does, the view stays where the network put it. Screens keep their
// controls out of these rectangles.
class AdBannerView {
public:
    explicit AdBannerView(AdSize size) : size_(size) {}
    AdBannerView(const AdBannerView&) = delete;
    AdBannerView& operator=(const AdBannerView&) = delete;

    AdSize size() const { return size_; }
    std::string_view sizeName() const { return adSizeName(size_); }

    void show() { shown_ = true; }  // activate
    void hide() { shown_ = false; } // deactivate
    bool shown() const { return shown_; }

    // Window pixels on the current Screen.
    Rect screenRect() const;
    // The same in reference pixels: where the view takes touches and draws.
    Rect rect() const;
    // Window pixels on a screen of `screen` pixels. One network unit is a reference pixel of the
    // interface: the 1920 x 1080 reference fitted into the screen by the smaller of its two scales.
    static Rect placement(AdSize size, Vec2 screen);
    static constexpr Vec2 kReferenceUnits{1920.0f, 1080.0f};

    // A completed tap on the shown view (its overlay counts them; the game is not told).
    void click() { ++clicks_; }
    int clicks() const { return clicks_; }

    // A new run: hidden, no clicks.
    void reset() {
        shown_ = false;
        clicks_ = 0;
    }

private:
    AdSize size_;
    bool shown_ = false;
    int clicks_ = 0;
};

} // namespace engine
