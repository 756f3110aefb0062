// engine/services/AdBannerView.hpp — one banner view of the ad network: a size, a place, shown or hidden.
#pragma once
#include <string_view>

#include "engine/services/AdTypes.hpp"
#include "engine/ui/Rect.hpp"

namespace engine {

// The network owns one view per size for the whole process, so a pointer to a view never dangles.
// A view is not a scene object: once shown it stays on screen across scene loads until hidden.
// Where each size sits is fixed by the network (reference pixels, 1920 x 1080): the banner strip at
// the bottom centre, the medium rectangle at the bottom left. Screens keep their controls out of
// these rectangles.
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

    Rect rect() const { return placement(size_); }
    static Rect placement(AdSize size);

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
