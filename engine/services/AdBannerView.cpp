// engine/services/AdBannerView.cpp — where the banner views sit on the screen.
#include "engine/services/AdBannerView.hpp"

#include <algorithm>

#include "engine/input/Screen.hpp"

namespace engine {

Rect AdBannerView::placement(AdSize size, Vec2 screen) {
    // The interface's own scale (see Screen, without insets: the network places its views on the
    // whole screen), so the controls laid out clear of a view stay clear of it at any aspect.
    const float unit = std::min(screen.x / kReferenceUnits.x, screen.y / kReferenceUnits.y);
    if (size == AdSize::Banner) {
        // A 728 x 90 strip, flush with the bottom edge, centred.
        const float w = 728.0f * unit, h = 90.0f * unit;
        return {(screen.x - w) * 0.5f, screen.y - h, w, h};
    }
    // The 300 x 250 box at one and a half times, flush with the bottom-left corner.
    const float w = 450.0f * unit, h = 375.0f * unit;
    return {0.0f, screen.y - h, w, h};
}

Rect AdBannerView::screenRect() const {
    return placement(size_, {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
}

Rect AdBannerView::rect() const {
    Rect s = screenRect();
    Vec2 topLeft = Screen::toReference(s.position());
    Vec2 bottomRight = Screen::toReference({s.x + s.width, s.y + s.height});
    return {topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
}

} // namespace engine
