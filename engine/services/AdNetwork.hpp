// engine/services/AdNetwork.hpp — the simulated ad-mediation network: initialisation, views, readiness,
// the ad on screen, its notifications and the run's counters.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/services/AdBannerView.hpp"
#include "engine/services/AdManager.hpp"
#include "engine/services/AdTypes.hpp"

namespace engine {

class AdObject;
class Component;

// The network's state for the process, reset for each run. Everything here runs on the main thread.
//
// Notifications (the initialisation report and every ad-object notification) never run inside the
// call that caused them: they are queued and delivered, in the order they were queued, in the first
// input step (FramePhase::Input) that begins after they were queued. So a present() made in a
// frame's update step is heard in the next frame's input step; a finish() that the scenario runner
// makes between two frames is heard in the input step of the frame that follows it, which is "the
// frame of `ads finish`". Notifications queued while the queue is being delivered (a handler that
// presents again) wait for the next frame.
//
// Its own timing (initialisation delay, loads, the interstitial's close control, the rewarded
// countdown) runs on the world's unscaled time, read at the start of each frame: an ad on screen
// pauses nothing of the game's own time, and the game's time scale does not hold an ad.
class AdNetwork {
public:
    using InitListener = std::function<void(bool success, const std::string& error)>;
    using ShowListener = std::function<void(AdKind kind)>;
    // How the ad on screen ended: finish(), skip(), its own close control, or a video that closed
    // itself at its end (Behaviour::closeAtEnd).
    enum class EndCause { Finished, Skipped, CloseControl, VideoEnded };
    using EndListener = std::function<void(AdKind kind, EndCause cause)>;

    struct Behaviour {
        // AtStart: initialised from the start of the run (a listener hears at the next input step).
        // AfterDelay: initialisation completes initDelaySeconds after the first initialize().
        // Held: only completeInit() completes it.
        enum class Init { AtStart, AfterDelay, Held };
        Init init = Init::AtStart;
        double initDelaySeconds = 0.0;
        std::string initError; // non-empty: initialisation completes with success false and this error

        // Readiness. Pinned (loads false): each kind is ready or not as the defaults below and
        // setReady() say, and stays so across showings until changed. Loaded (loads true): once
        // initialised, a kind marked ready here is ready at once, any other starts a load that ends
        // after loadDelaySeconds; a showing consumes the ad and the next load starts when it closes;
        // a load is filled with probability fillRate, otherwise it fails and is tried again after
        // the same delay.
        bool loads = false;
        bool interstitialReady = false;
        bool rewardedReady = false;
        double fillRate = 1.0;
        double loadDelaySeconds = 2.0;

        // Interstitial pacing, as a real network's settings cap them: a request is declined (shown
        // failed, readiness kept) within graceSeconds of the start of the run, within
        // intervalSeconds of the last interstitial that went on screen, and while a cut-scene plays.
        // `on` is where the run's setting starts (setPacing changes it); the clock is unscaled.
        struct Pacing {
            bool on = false;
            double graceSeconds = 0.0;
            double intervalSeconds = 0.0;
        };
        Pacing pacing;

        double closeControlDelaySeconds = 1.5; // an interstitial shows its close control after this
        double rewardedSeconds = 5.0;          // a rewarded video's length
        bool rewardAtEnd = true; // the video's end earns the reward; false: only finish() earns it
        // With rewardAtEnd: the video's end also closes it, as finish() would, instead of waiting for
        // its close control. A recorded run plays so, since its replay can only end a video by
        // `ads finish`, which earns and closes in one frame.
        bool closeAtEnd = false;
        uint64_t seed = 1; // the fill rolls
    };

    // What is on screen now.
    struct OnScreen {
        AdKind kind = AdKind::Interstitial;
        double seconds = 0.0;      // on screen for, unscaled
        bool closeControl = false; // its own close control is showing
        bool skipControl = false;  // a rewarded video before its reward: closing it forfeits the reward
        bool rewardEarned = false;
        double secondsLeft = 0.0; // rewarded: until the end of the video (0 when it is over)
    };

    explicit AdNetwork(Behaviour behaviour);
    ~AdNetwork();
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    // Replaces the run's defaults and starts the run afresh (resetRun).
    void setBehaviour(Behaviour behaviour);
    const Behaviour& behaviour() const { return behaviour_; }

    // --- the SDK, as game code uses it
    // Starts initialisation (when not started yet) and returns a new manager handle. `listener`
    // hears (success, error) once, at the next input step after initialisation completes (at once
    // when it already has). With an owner, the listener is dropped when the owner is gone by then,
    // and a fault inside it is reported as that component's "adsInitialized" callback.
    AdManager* initialize(InitListener listener, const Component* owner = nullptr);
    bool initialized() const { return init_ == InitState::Done; }
    bool initHeld() const { return init_ == InitState::Held; }

    AdBannerView& view(AdSize size) { return size == AdSize::Banner ? banner_ : mrec_; }
    const AdBannerView& view(AdSize size) const { return size == AdSize::Banner ? banner_ : mrec_; }
    AdBannerView* viewNamed(std::string_view sizeName); // nullptr for an unknown size name

    bool isReady(AdKind kind) const;
    // A present request from an ad object: counted; shown when an ad of its kind is ready and none is
    // on screen (shown, then impression), otherwise show-failed.
    //
    // With pacing on, an interstitial is judged when it would go on screen, as a real network's
    // presentation takes a moment: in the input step of the frame after the request (after that
    // frame's first-frame calls, so a cut-scene that the requesting frame's set-up switches on is
    // seen playing). Then the pacing rules, readiness and the screen decide; a decline is a
    // show-failed and changes no readiness. A second interstitial request while one waits fails to
    // show; an object gone by then takes its request with it.
    void present(AdObject& object);

    // --- the ad objects of the run (AdObject enlists itself when created)
    void enlist(AdObject& object);
    void delist(const AdObject& object);

    // --- scenario and overlay controls
    // Holds initialisation back until completeInit(); false (nothing changes) once it has completed.
    bool holdInit();
    // Completes initialisation now (listeners hear at the next input step); false when it already had.
    bool completeInit();
    // Pins a kind's readiness: it stays so, across showings, until changed. Becoming ready tells the
    // kind's objects loaded.
    void setReady(AdKind kind, bool ready);
    // Ends the ad on screen: a rewarded video that has not earned its reward earns it (reward earned,
    // then closed), anything else is closed. False when nothing is on screen.
    bool finish();
    // Closes the ad on screen before its reward: closed, no reward. False when nothing is on screen.
    bool skip();
    // Its own close control: closes the ad (without a reward it has not earned). False when the
    // control is not showing.
    bool closeByControl();
    // A tap on the ad's body: clicked.
    bool click();

    // Heard at once, inside present(), when an interstitial or a rewarded video goes on screen (the
    // services take the screen from the game's touches there); one listener, replaced by the next.
    void setShowListener(ShowListener listener) { showListener_ = std::move(listener); }
    // Heard at once when the ad on screen ends, before its notifications are delivered; one listener,
    // replaced by the next.
    void setEndListener(EndListener listener) { endListener_ = std::move(listener); }

    // Whether interstitials are paced (Behaviour::Pacing; a scenario's `ads pacing on|off`). Unlike
    // everything else here it holds across runs.
    void setPacing(bool on) { pacing_ = on; }
    bool pacing() const { return pacing_; }
    // Answers "is a cut-scene playing now?" for the pacing rule (Services asks the timelines of its
    // world); none: never.
    void setCutSceneQuery(std::function<bool()> query) { cutScene_ = std::move(query); }
    // The seed of the fill rolls, before any was rolled (a scenario's `seed` line).
    void reseed(uint64_t seed);

    // --- queries
    std::optional<OnScreen> onScreen() const;
    bool adOnScreen() const { return showing_.has_value(); }
    // Present requests that reached the network since the start of the run, whatever came of them.
    int requests(AdKind kind) const { return slot(kind).requests; }
    // Ads of the kind that went on screen since the start of the run.
    int shows(AdKind kind) const { return slot(kind).shows; }
    // Every notification delivered this run, in order (those to objects that were gone are not).
    const std::vector<AdNotice>& delivered() const { return delivered_; }
    bool hasPendingNotifications() const { return !queue_.empty(); }

    // --- the frame (installed by Services)
    void update(double unscaledNow); // FramePhase::Start
    void deliver(int64_t frame);     // FramePhase::Input
    // A new run: views hidden, counters 0, nothing on screen or queued, readiness and initialisation
    // back to the defaults, the fill rolls reseeded. Manager handles stay valid.
    void resetRun();

private:
    enum class InitState { NotStarted, Waiting, Held, Done };
    struct Slot {
        bool pinned = true;
        bool ready = false;
        bool loading = false;
        double loadDue = 0.0;
        int requests = 0;
        int shows = 0;
        std::vector<Ref<AdObject>> objects;
    };
    struct Showing {
        AdKind kind = AdKind::Interstitial;
        Ref<AdObject> object;
        double startedAt = 0.0;
        bool rewardEarned = false;
    };
    // An interstitial request of a paced network, waiting to be judged.
    struct Presenting {
        Ref<AdObject> object;
        int64_t update = 0; // updates_ when it was asked for: judged once a later frame has begun
    };
    struct Listener {
        InitListener fn;
        Ref<Component> owner;
        bool owned = false;
    };
    // One queued delivery: an initialisation report, or a notification to an ad object.
    struct Pending {
        bool isInit = false;
        Listener listener;
        bool success = true;
        std::string error;
        Ref<AdObject> object;
        AdKind kind = AdKind::Interstitial;
        AdEvent event = AdEvent::Loaded;
    };

    Slot& slot(AdKind kind) { return kind == AdKind::Interstitial ? interstitial_ : rewarded_; }
    const Slot& slot(AdKind kind) const { return kind == AdKind::Interstitial ? interstitial_ : rewarded_; }
    void completeInitialisation();
    void reportTo(Listener listener);
    void startLoad(AdKind kind);
    void finishLoad(AdKind kind);
    void becameReady(AdKind kind);
    void notify(const Ref<AdObject>& object, AdKind kind, AdEvent event);
    void notifyAll(AdKind kind, AdEvent event);
    void show(const Ref<AdObject>& object, AdKind kind);
    void judgePresenting();
    bool pacedOut() const;
    void endShowing(EndCause cause);
    double elapsed() const;
    bool fillRoll();

    Behaviour behaviour_;
    InitState init_ = InitState::NotStarted;
    double initDue_ = 0.0;
    std::vector<Listener> waiting_; // listeners of an initialisation not completed yet
    Slot interstitial_;
    Slot rewarded_;
    std::optional<Showing> showing_;
    std::optional<Presenting> presenting_;
    std::optional<double> lastInterstitialAt_; // unscaled time it went on screen, this run
    int64_t updates_ = 0;                      // update() calls this run: tells frames apart
    std::vector<Pending> queue_;
    std::vector<Pending> delivering_; // reused: the batch of the current input step
    std::vector<AdNotice> delivered_;
    std::vector<std::unique_ptr<AdManager>> managers_; // for the process: handles never dangle
    AdBannerView banner_{AdSize::Banner};
    AdBannerView mrec_{AdSize::MediumRectangle};
    std::mt19937_64 fill_;
    double now_ = 0.0;
    ShowListener showListener_;
    EndListener endListener_;
    bool pacing_ = false;
    std::function<bool()> cutScene_;
};

} // namespace engine
