// game/ads/MaxSdkManager.cpp — the ad and analytics service over the platform's simulated SDKs.
#include "game/ads/MaxSdkManager.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Statics.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/prefs/PrefTransaction.hpp"
#include "engine/services/AdBannerView.hpp"
#include "engine/services/AdManager.hpp"
#include "engine/services/AdNetwork.hpp"
#include "engine/services/Analytics.hpp"
#include "engine/services/InterstitialAd.hpp"
#include "engine/services/RewardedAd.hpp"
#include "engine/services/Services.hpp"
#include "engine/services/SplashAd.hpp"
#include "engine/services/WebOpener.hpp"

// Routes the game's ad and analytics requests to the platform services and reports finished
// rewarded videos back through an event. Creation starts the ad SDK, whose completion callback
// fetches the two banner views and hides them; the show and hide calls then work on those cached
// pointers. UserRewarded raises the completion event, which the coin wallet subscribes to. The
// manager and view pointers are file-level statics shared by all instances, so a reset hook has to
// clear them.
engine::Ref<MaxSdkManager> MaxSdkManager::_instance;
CompleteRewarded MaxSdkManager::OnRewardedVideoCompleted;

namespace {
// The SDK's manager and its two views live for the process (the network owns them); these are plain
// references to them, empty until the SDK hands them out.
engine::AdManager* _manager = nullptr;
// The view fetched under the name "Banner", driven by ShowBanner and HideBanner.
engine::AdBannerView* _lastBannerView = nullptr;
// The view fetched under the name "MediumRectangle", driven by ShowABanner and HideABanner.
engine::AdBannerView* _lastABannerView = nullptr;

engine::Services& services() {
    // Looked up on each use and not cached, so a replaced services object is picked up. Its
    // absence is an error in start-up order, reported as an exception.
    engine::Services* s = engine::Services::current();
    if (!s)
        throw engine::MissingReference(
            "no platform services: the runner creates them before the first scene");
    return *s;
}

// The initialisation listener touches only the statics, so a service whose object was destroyed
// (a second one) still has its views fetched when its initialisation completes.
void fetchAndHideViews() {
    // Without a manager both pointers become null, which the show and hide functions accept. Views
    // that are found start hidden until a show call.
    _lastBannerView = _manager ? _manager->adView("Banner") : nullptr;
    _lastABannerView = _manager ? _manager->adView("MediumRectangle") : nullptr;
    if (_lastBannerView) _lastBannerView->hide();
    if (_lastABannerView) _lastABannerView->hide();
}

// Takes the pointer by reference to one of the statics above: fetchAndHideViews reassigns those
// statics, and the second test must see the new value. With a by-value parameter the first show
// after a late fetch would do nothing.
void showView(engine::AdBannerView*& view) {
    if (!view) fetchAndHideViews();
    if (!view) return;
    view->show();
}

void sendEvent(const std::string& name) {
    services().analytics().logEvent(name);
}
} // namespace

void MaxSdkManager::registerStatics() {
    // These statics outlive a world, so a new run would otherwise begin with the previous run's
    // manager, views and subscribers. The _instance static is not handled here; reflect declares
    // it as a static field.
    engine::Statics::addResetHook("MaxSdkManager.statics", [] {
        _manager = nullptr;
        _lastBannerView = nullptr;
        _lastABannerView = nullptr;
        OnRewardedVideoCompleted.clear(); // subscribers of a killed run are gone without unsubscribing
    });
}

void MaxSdkManager::reflect(engine::Reflector<MaxSdkManager>& r) {
    r.field("moreFun", &MaxSdkManager::moreFun)
        .field("BannerAd", &MaxSdkManager::BannerAd)
        .field("ABannerAd", &MaxSdkManager::ABannerAd)
        .field("InterstitialAd", &MaxSdkManager::InterstitialAd)
        .field("RewardedAd", &MaxSdkManager::RewardedAd)
        .field("splashAppId", &MaxSdkManager::splashAppId)
        .staticField("_instance", &MaxSdkManager::_instance)
        .method("ShowBanner", &MaxSdkManager::ShowBanner)
        .method("HideBanner", &MaxSdkManager::HideBanner)
        .method("ShowABanner", &MaxSdkManager::ShowABanner)
        .method("HideABanner", &MaxSdkManager::HideABanner)
        .method("ShowInterstitial", &MaxSdkManager::ShowInterstitial)
        .method("isRewardedAvailable", &MaxSdkManager::isRewardedAvailable)
        .method("ShowRewarded", &MaxSdkManager::ShowRewarded)
        .method("UserRewarded", &MaxSdkManager::UserRewarded)
        .method("ShowSplashAd", &MaxSdkManager::ShowSplashAd)
        .method("RateUs", &MaxSdkManager::RateUs)
        .method("MoreFun", &MaxSdkManager::MoreFun)
        .method("OnLevelStartEvent", &MaxSdkManager::OnLevelStartEvent)
        .method("OnLevelCompleteEvent", &MaxSdkManager::OnLevelCompleteEvent)
        .method("OnLevelFailedEvent", &MaxSdkManager::OnLevelFailedEvent)
        .method("OnLevelSelectionEvent", &MaxSdkManager::OnLevelSelectionEvent)
        .method("OnRewardedShownEvent", &MaxSdkManager::OnRewardedShownEvent)
        .method("OnInterstitialShownEvent", &MaxSdkManager::OnInterstitialShownEvent)
        .method("OnPlayerSelectionEvent", &MaxSdkManager::OnPlayerSelectionEvent)
        .method("OnCrossPromoEvent", &MaxSdkManager::OnCrossPromoEvent)
        .method("EventLog", &MaxSdkManager::EventLog);
}

engine::Ref<MaxSdkManager> MaxSdkManager::Instance() {
    if (_instance) return _instance;
    engine::World* world = engine::World::current();
    if (!world) return {};
    auto all = world->findAll<MaxSdkManager>(true);
    if (all.empty()) return {};
    _instance = all.front();
    world->keepAlive(&all.front()->object());
    return _instance;
}

void MaxSdkManager::onCreated() {
    // The first service to be created wins. A later one asks for its own object to be destroyed
    // and leaves the registered instance untouched.
    if (!_instance) {
        _instance = this;
        world().keepAlive(&object());
    } else if (_instance.get() != this) {
        world().destroy(&object());
    }
    // Callbacks reach the game on the main thread, in the input step: the simulator always does so.
    _manager = services().ads().initialize([](bool success, const std::string& error) {
        (void)success;
        (void)error;
        // Captures nothing, so it does not depend on this component still existing when
        // initialization completes. It runs after the assignment to _manager, which the fetch
        // needs.
        fetchAndHideViews();
    });
}

void MaxSdkManager::onFirstFrame() {
    // The check runs on a worker; its answer reaches this callback on the main thread.
    services().analytics().checkDependencies([](const std::string& status) {
        // Collection is switched on only for this one status. Any other answer is logged and the
        // collection setting is left as it was.
        if (status == engine::Analytics::kAvailable)
            services().analytics().setCollectionEnabled(true);
        else
            engine::Log::write("Could not resolve all analytics dependencies: " + status);
    });
}

void MaxSdkManager::CreateAdView(bool success, const std::string& error) {
    (void)success;
    (void)error;
    fetchAndHideViews();
}

// Fetches the views first if this one is not cached yet, and does nothing if the SDK still has
// none.
void MaxSdkManager::ShowBanner() {
    showView(_lastBannerView);
}
void MaxSdkManager::ShowABanner() {
    showView(_lastABannerView);
}
void MaxSdkManager::HideBanner() {
    // No fetch is needed here, since a view that was never fetched has not been shown by this
    // service.
    if (_lastBannerView) _lastBannerView->hide();
}
void MaxSdkManager::HideABanner() {
    if (_lastABannerView) _lastABannerView->hide();
}

// Presents without asking about readiness first, unlike ShowRewarded. The InterstitialAd reference
// must be set.
void MaxSdkManager::ShowInterstitial() {
    InterstitialAd->present();
}
bool MaxSdkManager::isRewardedAvailable() const {
    return RewardedAd->isReady();
}

void MaxSdkManager::ShowRewarded() {
    // Does nothing when no video is loaded. Callers that want to tell the player so must ask
    // isRewardedAvailable beforehand, as WatchVideo does.
    if (RewardedAd->isReady()) RewardedAd->present();
}

// A video's whole reward (the wallet's flat coins, the ladder's step and its prize) lands as one: the
// step is written without a flush of its own, and a kill must not keep the coins without the step.
void MaxSdkManager::UserRewarded() {
    engine::PrefTransaction reward;
    OnRewardedVideoCompleted.raise();
    reward.commit();
}
void MaxSdkManager::ShowSplashAd() {
    services().splash().show();
}

void MaxSdkManager::RateUs() {
    // The appended path begins with a slash, so storeBaseUrl is expected without a trailing one.
    services().web().openUrl(services().settings().storeBaseUrl +
                             "/store/apps/details?id=" + services().app().packageId());
}

void MaxSdkManager::MoreFun() {
    services().web().openUrl(moreFun);
}

void MaxSdkManager::OnLevelStartEvent(int level) {
    sendEvent("level_" + std::to_string(level) + "_start");
}
void MaxSdkManager::OnLevelCompleteEvent(int level) {
    sendEvent("level_" + std::to_string(level) + "_completed");
}
void MaxSdkManager::OnLevelFailedEvent(int level) {
    sendEvent("level_" + std::to_string(level) + "_failed");
}
void MaxSdkManager::OnLevelSelectionEvent() {
    sendEvent("level_selection");
}
void MaxSdkManager::OnRewardedShownEvent() {
    sendEvent("rewarded_shown");
}
void MaxSdkManager::OnInterstitialShownEvent() {
    sendEvent("interstitial_shown");
}
void MaxSdkManager::OnPlayerSelectionEvent() {
    sendEvent("player_selection");
}
void MaxSdkManager::OnCrossPromoEvent() {
    sendEvent("cross_promo");
}
void MaxSdkManager::EventLog(const std::string& str) {
    sendEvent(str);
}
