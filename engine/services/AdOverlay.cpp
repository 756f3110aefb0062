// engine/services/AdOverlay.cpp — overlay registration, hit tests, control touches and the draw items.
#include "engine/services/AdOverlay.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "engine/input/Screen.hpp"
#include "engine/services/AdBannerView.hpp"
#include "engine/services/AdNetwork.hpp"
#include "engine/services/SplashAd.hpp"
#include "engine/ui/UiOverlay.hpp"
#include "engine/ui/UiSystem.hpp"

namespace engine {

namespace {
// The safe area, where the controls go; the backdrop covers the whole window.
Rect safeScreen() {
    Vec2 at = Screen::safeOrigin(), size = Screen::safeSize();
    return {at.x, at.y, size.x, size.y};
}
Rect wholeScreen() {
    return Rect::fullScreen(Screen::layoutSize());
}
// Gap in reference pixels between the edges of the safe area and the close or skip control in its
// top right corner.
constexpr float kMargin = 32.0f;

// Centres on the safe area, not on the whole window, so uneven insets shift the result. A positive
// dy moves it down. With a safe area 1920 wide starting at x 0, a width of 1280 gives x = (1920 -
// 1280) * 0.5 = 320.
Rect centred(float width, float height, float dy = 0.0f) {
    const Rect screen = safeScreen();
    return {screen.x + (screen.width - width) * 0.5f, screen.y + (screen.height - height) * 0.5f + dy, width,
            height};
}

UiDrawItem box(Rect r, Color c, float radius) {
    UiDrawItem item;
    item.kind = UiDrawItem::Kind::Image;
    item.rect = r;
    item.color = c;
    item.cornerRadius = radius;
    return item;
}

// Wrapping is off, so the caller must choose a size at which the string fits its rectangle on one
// line.
UiDrawItem text(Rect r, std::string s, float size, Color c, bool bold = false,
                TextAlignment alignment = TextAlignment::MiddleCenter) {
    UiDrawItem item;
    item.kind = UiDrawItem::Kind::Text;
    item.rect = r;
    item.text = std::move(s);
    item.fontSize = size;
    item.color = c;
    item.bold = bold;
    item.alignment = alignment;
    item.wrap = false;
    return item;
}

std::string seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d", static_cast<int>(std::ceil(s - 1e-6)));
    return buf;
}

const Color kBackdrop{0.04f, 0.05f, 0.07f, 1.0f};
const Color kInk{0.1f, 0.1f, 0.12f, 1.0f};
const Color kPaper{0.96f, 0.96f, 0.97f, 1.0f};
const Color kBadge{0.98f, 0.78f, 0.2f, 1.0f};
const Color kDim{1.0f, 1.0f, 1.0f, 0.35f};
} // namespace

// Keeps plain pointers and owns neither object. Both must outlive the registration, because the
// overlay callbacks reach them through this object.
AdOverlay::AdOverlay(AdNetwork& ads, SplashAd& splash) : ads_(&ads), splash_(&splash) {}

// The registered callbacks capture this, so they must leave the UI before the object goes. If
// still attached here, the UiSystem has to be alive.
AdOverlay::~AdOverlay() {
    detach();
}

// Shared by drawing and hit testing, so the visible control and its touch area stay the same. With
// a safe area 1920 wide at the origin, x = 1920 - 32 - 96 = 1792 and y = 32.
Rect AdOverlay::closeControlRect() {
    constexpr float size = 96.0f;
    const Rect screen = safeScreen();
    return {screen.x + screen.width - kMargin - size, screen.y + kMargin, size, size};
}

// Anchored to the same corner as the close control, so the two rectangles overlap; adControlAt
// settles the overlap by testing close first.
Rect AdOverlay::skipControlRect() {
    constexpr float w = 220.0f, h = 84.0f;
    const Rect screen = safeScreen();
    return {screen.x + screen.width - kMargin - w, screen.y + kMargin, w, h};
}

void AdOverlay::attach(UiSystem& ui) {
    detach();
    ui_ = &ui;
    // The callbacks outlive this lambda. They hold references to the network's view and to a Press
    // member of this object, not to locals, so both must stay at their addresses until detach().
    auto view = [this](AdSize size, const char* name, Press& press) {
        AdBannerView& v = ads_->view(size);
        UiOverlay o;
        o.name = name;
        o.order = kBannerOrder;
        o.hitTest = [&v](Vec2 p) { return v.shown() && v.rect().contains(p); };
        o.draw = [this, &v](std::vector<UiDrawItem>& out) { drawView(v, out); };
        o.touch = [this, &v, &press](const Touch& t) { viewTouch(v, press, t); };
        ids_.push_back(ui_->addOverlay(std::move(o)));
    };
    // Each view has its own Press, so a finger on one does not disturb a tap in progress on the
    // other.
    view(AdSize::Banner, "banner ad", bannerPress_);
    view(AdSize::MediumRectangle, "medium rectangle ad", mrecPress_);

    UiOverlay ad;
    ad.name = "full-screen ad";
    ad.order = kAdOrder;
    // The point is ignored: the whole window counts as hit while an ad is up, which is what blocks
    // the game below.
    ad.hitTest = [this](Vec2) { return ads_->adOnScreen(); };
    ad.draw = [this](std::vector<UiDrawItem>& out) { drawAd(out); };
    ad.touch = [this](const Touch& t) { adTouch(t); };
    ids_.push_back(ui_->addOverlay(std::move(ad)));

    UiOverlay splash;
    splash.name = "splash ad";
    splash.order = kSplashOrder;
    splash.hitTest = [this](Vec2) { return splash_->onScreen(); };
    splash.draw = [this](std::vector<UiDrawItem>& out) { drawSplash(out); };
    splash.touch = [this](const Touch& t) { splashTouch(t); };
    ids_.push_back(ui_->addOverlay(std::move(splash)));
}

// Harmless when nothing is attached, so attach() and the destructor can call it unconditionally.
// The ids belong to this one UiSystem and are dropped together with the pointer.
void AdOverlay::detach() {
    if (ui_)
        for (int id : ids_) ui_->removeOverlay(id);
    ids_.clear();
    ui_ = nullptr;
    // Forgets fingers still down, so a touch begun under the old UI cannot complete a tap under
    // the next one.
    adPress_ = bannerPress_ = mrecPress_ = splashPress_ = Press{};
}

// ---------------------------------------------------------------- touches

AdOverlay::Control AdOverlay::adControlAt(Vec2 p) const {
    std::optional<AdNetwork::OnScreen> o = ads_->onScreen();
    // None means that no ad is on screen; with one showing, every point outside an active control
    // is Body.
    if (!o) return Control::None;
    if (o->closeControl && closeControlRect().contains(p)) return Control::Close;
    if (o->skipControl && skipControlRect().contains(p)) return Control::Skip;
    return Control::Body;
}

// Follows one finger at a time. A second finger that begins replaces the first, whose later end is
// then ignored.
void AdOverlay::adTouch(const Touch& t) {
    if (t.phase == TouchPhase::Began) {
        adPress_ = {t.fingerId, adControlAt(t.position)};
        return;
    }
    if (t.fingerId != adPress_.finger) return;
    if (t.phase == TouchPhase::Canceled) adPress_ = Press{};
    if (t.phase != TouchPhase::Ended) return;
    // Copied before the reset, so the press is already over when the network is called below.
    Control began = adPress_.control;
    adPress_ = Press{};
    // The ad may have ended while the finger was down; then the control is gone too.
    if (began == Control::None || adControlAt(t.position) != began) return;
    switch (began) {
    case Control::Close:
        ads_->closeByControl();
        break;
    case Control::Skip:
        ads_->skip();
        break;
    case Control::Body:
        ads_->click();
        break;
    case Control::None:
        break;
    }
}

// Only the finger needs matching, since a view has no controls of its own.
void AdOverlay::viewTouch(AdBannerView& view, Press& press, const Touch& t) {
    if (t.phase == TouchPhase::Began) {
        press = {t.fingerId, Control::Body};
        return;
    }
    if (t.fingerId != press.finger) return;
    if (t.phase == TouchPhase::Canceled) press = Press{};
    if (t.phase != TouchPhase::Ended) return;
    press = Press{};
    // Checked again at release: the view may have been hidden during the press, or the finger may
    // have slid off it.
    if (view.shown() && view.rect().contains(t.position)) view.click();
}

// The release position is not checked, because the card takes touches everywhere.
void AdOverlay::splashTouch(const Touch& t) {
    if (t.phase == TouchPhase::Began) {
        splashPress_ = {t.fingerId, Control::Body};
        return;
    }
    if (t.fingerId != splashPress_.finger) return;
    if (t.phase == TouchPhase::Canceled) splashPress_ = Press{};
    if (t.phase != TouchPhase::Ended) return;
    splashPress_ = Press{};
    splash_->dismiss();
}

// ---------------------------------------------------------------- drawing

void AdOverlay::drawView(const AdBannerView& view, std::vector<UiDrawItem>& out) const {
    if (!view.shown()) return;
    Rect r = view.rect();
    bool banner = view.size() == AdSize::Banner;
    out.push_back(box(r, kPaper, banner ? 12.0f : 20.0f));
    Rect badge{r.x + 12.0f, r.y + 12.0f, 56.0f, 32.0f};
    out.push_back(box(badge, kBadge, 8.0f));
    out.push_back(text(badge, "Ad", 22.0f, kInk, true));
    out.push_back(
        text(r, banner ? "Your banner here" : "Your advert here", banner ? 34.0f : 40.0f, kInk, true));
}

// Items are appended from back to front: backdrop, card, texts and badge, then the control on top.
void AdOverlay::drawAd(std::vector<UiDrawItem>& out) const {
    std::optional<AdNetwork::OnScreen> o = ads_->onScreen();
    if (!o) return;
    bool rewarded = o->kind == AdKind::Rewarded;
    const Color card = rewarded ? Color{0.45f, 0.22f, 0.7f, 1.0f} : Color{0.16f, 0.38f, 0.78f, 1.0f};

    out.push_back(box(wholeScreen(), kBackdrop, 0.0f));
    Rect c = centred(1280.0f, 720.0f);
    out.push_back(box(c, card, 36.0f));
    out.push_back(text({c.x, c.y + 180.0f, c.width, 120.0f}, rewarded ? "Rewarded video" : "Advertisement",
                       84.0f, Color::white(), true));
    out.push_back(text({c.x, c.y + 330.0f, c.width, 60.0f},
                       rewarded ? "Watch to the end for your reward" : "Tap to visit the advertiser", 36.0f,
                       Color::white()));

    Rect badge{kMargin, kMargin, 90.0f, 48.0f};
    out.push_back(box(badge, kBadge, 10.0f));
    out.push_back(text(badge, "Ad", 30.0f, kInk, true));

    if (rewarded) {
        const double length = ads_->behaviour().rewardedSeconds;
        std::string status;
        // An earned reward takes precedence over the countdown, which appears only when the reward
        // is tied to the end of the video.
        if (o->rewardEarned)
            status = "Reward earned";
        else if (ads_->behaviour().rewardAtEnd)
            status = "Reward in " + seconds(o->secondsLeft) + " s";
        else
            status = "Video playing";
        out.push_back(text({badge.x + badge.width + 24.0f, kMargin, 600.0f, badge.height}, status, 34.0f,
                           Color::white(), true, TextAlignment::MiddleLeft));
        // The video's progress along the bottom of the card.
        Rect track{c.x + 100.0f, c.y + c.height - 80.0f, c.width - 200.0f, 16.0f};
        // A length of zero or less counts as finished, which avoids the division. With 15 of 30
        // seconds played, done is 0.5 and fills 540 of the track's 1080 pixels.
        float done = length > 0.0 ? static_cast<float>(std::min(1.0, o->seconds / length)) : 1.0f;
        // The reward may come before the full length has played; the bar then shows as complete.
        if (o->rewardEarned) done = 1.0f;
        out.push_back(box(track, kDim, 8.0f));
        out.push_back(box({track.x, track.y, track.width * done, track.height}, Color::white(), 8.0f));
    }

    if (o->closeControl) {
        Rect r = closeControlRect();
        // A radius of half the width turns the square into a disc.
        out.push_back(box(r, kPaper, r.width * 0.5f));
        out.push_back(text(r, "X", 52.0f, kInk, true));
    } else if (o->skipControl) {
        Rect r = skipControlRect();
        out.push_back(box(r, kDim, 20.0f));
        out.push_back(text(r, "Skip", 40.0f, Color::white(), true));
    } else {
        // The interstitial before its close control: the seconds until it appears.
        Rect r = closeControlRect();
        // With a delay of 5 seconds and 1.2 elapsed, 3.8 remain and "4" is shown. This disc is no
        // control yet: adControlAt reports Body here, so a tap on it is a click on the ad.
        double left = ads_->behaviour().closeControlDelaySeconds - o->seconds;
        out.push_back(box(r, kDim, r.width * 0.5f));
        out.push_back(text(r, seconds(left), 44.0f, Color::white(), true));
    }
}

void AdOverlay::drawSplash(std::vector<UiDrawItem>& out) const {
    if (!splash_->onScreen()) return;
    out.push_back(box(wholeScreen(), kBackdrop, 0.0f));
    Rect c = centred(900.0f, 500.0f);
    out.push_back(box(c, kPaper, 40.0f));
    out.push_back(text({c.x, c.y + 150.0f, c.width, 110.0f}, "Sponsored", 80.0f, kInk, true));
    out.push_back(text({c.x, c.y + 300.0f, c.width, 60.0f}, "Tap to continue", 36.0f, kInk));
}

} // namespace engine
