// engine/services/AdBannerView.cpp — where the banner views sit on the reference screen.
#include "engine/services/AdBannerView.hpp"

#include "engine/input/Screen.hpp"

namespace engine {

Rect AdBannerView::placement(AdSize size) {
    constexpr float w = Screen::referenceWidth;
    constexpr float h = Screen::referenceHeight;
    if (size == AdSize::Banner) {
        // A 728 x 90 strip, flush with the bottom edge, centred.
        constexpr float bw = 728.0f, bh = 90.0f;
        return {(w - bw) * 0.5f, h - bh, bw, bh};
    }
    // The 300 x 250 box at one and a half times, flush with the bottom-left corner.
    constexpr float mw = 450.0f, mh = 375.0f;
    return {0.0f, h - mh, mw, mh};
}

} // namespace engine
