// engine/services/Settings.hpp — the build's settings (assets/settings.json): addresses, identifiers and
// how the simulated ad network and analytics behave.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Every value has a safe default; loading keeps the default of a missing key silently and of a bad
// one with one line "engine: error: settings: FILE:/json/pointer: expected ..., found ...; using ...".
// An unknown key is reported the same way (a misspelt key would otherwise be a silent default).
// Addresses must pass the web opener's check (https only), so a bad one is caught at load.
class Settings {
public:
    struct Ads {
        std::string appKey = "demo-app-key-0000";
        std::string bannerUnitId = "demo-banner-0001";
        std::string mrecUnitId = "demo-mrec-0002";
        std::string interstitialUnitId = "demo-interstitial-0003";
        std::string rewardedUnitId = "demo-rewarded-0004";
    };
    // The simulator's behaviour in a game run (scenarios use their own defaults, see Services).
    struct Simulator {
        double initDelaySeconds = 0.5;
        std::string initError; // non-empty: initialisation completes with this failure
        bool interstitialReadyAtStart = false;
        bool rewardedReadyAtStart = false;
        double fillRate = 1.0;         // 0..1: the share of loads that find an ad
        double loadDelaySeconds = 2.0; // a load, at initialisation and after each showing
        double interstitialCloseDelaySeconds = 1.5;
        double rewardedSeconds = 5.0;
        double splashSeconds = 2.0;
        // Interstitial pacing (scenarios: only after `ads pacing on`). No interstitial in the first
        // minute and a half of a run, so a new player reaches play before any; then at most one a
        // minute, about one per chase level; never over a cut-scene.
        bool interstitialPacing = true;
        double interstitialGraceSeconds = 90.0;
        double interstitialIntervalSeconds = 60.0;
        std::string analyticsStatus = "available"; // what the dependency check reports
    };

    std::string storeBaseUrl = "https://play.example.com"; // the application store's address
    std::string makerPageUrl = "https://play.example.com/store/apps/dev?id=0000000000000000000";
    std::string privacyUrl = "https://www.example.com/village-rush/privacy";
    std::string packageId = "com.example.villagerush";
    // The quality tier a window draws at (see engine/render/QualityTier.hpp): a tier's name, or "auto"
    // for the one a short measurement at start finds affordable. `--quality` overrides it.
    std::string quality = "auto";
    Ads ads;
    Simulator simulator;

    // A settings file is a page of keys; one over this is refused unread.
    static constexpr std::size_t kMaxFileBytes = std::size_t(1) << 20;

    // Reads the file; a missing, unreadable or too large file gives the defaults with one line.
    static Settings load(const std::string& path);
    // The same from text; `file` names it in messages.
    static Settings parse(std::string_view text, const std::string& file);
};

} // namespace engine
