// engine/services/AdOverlay.hpp — the ad network's and the splash's layers in the UI: what they draw,
// where they take touches, and their own controls.
#pragma once
#include <vector>

#include "engine/input/Touch.hpp"
#include "engine/math/Vec2.hpp"
#include "engine/services/AdTypes.hpp"
#include "engine/ui/Rect.hpp"
#include "engine/ui/UiDrawItem.hpp"

namespace engine {

class AdBannerView;
class AdNetwork;
class SplashAd;
class UiSystem;

// Four overlays of one UiSystem (the UI of the current run), all in reference pixels:
// - "banner ad" and "medium rectangle ad": while their view is shown, each takes only the touches on
//   its own rectangle (a completed tap counts a click on the view);
// - "full-screen ad": while an interstitial or a rewarded video is on screen it takes every touch, so
//   nothing of the game below can be pressed. Its controls: the interstitial's close control (after
//   the close delay), the rewarded video's skip control (before its reward; closing forfeits it) and
//   its close control (after the reward); a tap anywhere else is a click on the ad;
// - "splash ad": while the splash card is on screen it takes every touch; a tap closes it.
// A control acts when a touch begins and ends on it, as a button press does.
// Everything is drawn as rounded rectangles and text items appended to the UI's draw list.
class AdOverlay {
public:
    // Above every canvas; the full-screen ad covers the banners, the splash covers everything.
    static constexpr int kBannerOrder = 1000;
    static constexpr int kAdOrder = 2000;
    static constexpr int kSplashOrder = 3000;

    AdOverlay(AdNetwork& ads, SplashAd& splash);
    ~AdOverlay(); // detaches
    AdOverlay(const AdOverlay&) = delete;
    AdOverlay& operator=(const AdOverlay&) = delete;

    // Registers the overlays with `ui`, replacing an earlier registration. detach() must run while that
    // UiSystem still exists (a restart detaches before the UI of the old run goes).
    void attach(UiSystem& ui);
    void detach();
    UiSystem* ui() const { return ui_; }

    static Rect closeControlRect();
    static Rect skipControlRect();

    // What the overlays draw now; their draw callbacks append exactly this.
    void drawAd(std::vector<UiDrawItem>& out) const;
    void drawView(const AdBannerView& view, std::vector<UiDrawItem>& out) const;
    void drawSplash(std::vector<UiDrawItem>& out) const;

private:
    enum class Control { None, Body, Close, Skip };
    struct Press {
        int finger = -1;
        Control control = Control::None;
    };

    Control adControlAt(Vec2 p) const;
    void adTouch(const Touch& t);
    void viewTouch(AdBannerView& view, Press& press, const Touch& t);
    void splashTouch(const Touch& t);

    AdNetwork* ads_;
    SplashAd* splash_;
    UiSystem* ui_ = nullptr;
    std::vector<int> ids_;
    Press adPress_;
    Press bannerPress_;
    Press mrecPress_;
    Press splashPress_;
};

} // namespace engine
