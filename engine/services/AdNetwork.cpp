// engine/services/AdNetwork.cpp — initialisation, loads, showings and the notification queue.
#include "engine/services/AdNetwork.hpp"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/core/Component.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/services/AdObject.hpp"

namespace engine {

namespace {
// Due times are compared with the same tolerance as game waits, so that thirty steps of 1/60 s make
// half a second.
constexpr double kTolerance = 1e-6;
// A deadline counts as met from a microsecond before it: with now at 0.4999995 and a due time of
// 0.5, the sum is 0.5000005 and the answer is true.
bool due(double now, double at) {
    return now + kTolerance >= at;
}
} // namespace

// pacing_ reads behaviour_, not the parameter, which has been moved from by then; this relies on
// behaviour_ being declared before pacing_ in the class.
AdNetwork::AdNetwork(Behaviour behaviour) : behaviour_(std::move(behaviour)), pacing_(behaviour_.pacing.on) {
    resetRun();
}

AdNetwork::~AdNetwork() = default;

void AdNetwork::setBehaviour(Behaviour behaviour) {
    behaviour_ = std::move(behaviour);
    // Pacing is set here rather than in resetRun(), so a later setPacing() survives a new run and
    // only new defaults replace it.
    pacing_ = behaviour_.pacing.on;
    resetRun();
}

// Manager handles, the show and end listeners, the cut-scene query and pacing_ are left alone.
// Listeners still in waiting_ are dropped unheard.
void AdNetwork::resetRun() {
    init_ = behaviour_.init == Behaviour::Init::Held ? InitState::Held : InitState::NotStarted;
    initDue_ = 0.0;
    waiting_.clear();
    for (AdKind kind : {AdKind::Interstitial, AdKind::Rewarded}) {
        Slot& s = slot(kind);
        // Assigning a fresh Slot also empties the kind's list of enlisted objects, so an object
        // that outlives the reset hears nothing more until it enlists again.
        s = Slot{};
        s.pinned = !behaviour_.loads;
        // A loading network is ready only once initialised (completeInitialisation decides).
        if (s.pinned)
            s.ready = kind == AdKind::Interstitial ? behaviour_.interstitialReady : behaviour_.rewardedReady;
    }
    showing_.reset();
    presenting_.reset();
    lastInterstitialAt_.reset();
    updates_ = 0;
    queue_.clear();
    delivered_.clear();
    banner_.reset();
    mrec_.reset();
    fill_.seed(behaviour_.seed);
    now_ = 0.0;
}

// The seed is stored in behaviour_ as well, so the next resetRun() restarts the same sequence.
void AdNetwork::reseed(uint64_t seed) {
    behaviour_.seed = seed;
    fill_.seed(seed);
}

// ---------------------------------------------------------------- initialisation

AdManager* AdNetwork::initialize(InitListener listener, const Component* owner) {
    // Each manager has its own heap allocation, so growing the vector moves the owning pointers
    // and leaves handed-out handles valid.
    managers_.push_back(std::make_unique<AdManager>(*this));
    // The owned flag is kept beside the Ref because an empty Ref alone cannot tell a listener
    // without an owner from one whose owner has gone.
    Listener l{std::move(listener), Ref<Component>(const_cast<Component*>(owner)), owner != nullptr};
    // Only a call that finds NotStarted moves the state; while Waiting or Held, further calls just
    // add a listener and leave the due time as it was.
    if (init_ == InitState::NotStarted) {
        if (behaviour_.init == Behaviour::Init::AtStart || behaviour_.initDelaySeconds <= 0.0) {
            completeInitialisation();
        } else {
            init_ = InitState::Waiting;
            initDue_ = now_ + behaviour_.initDelaySeconds;
        }
    }
    // Tested after the start above, which may have completed at once. This listener was not in
    // waiting_ then, so it has to be reported here or it would never hear.
    if (init_ == InitState::Done)
        reportTo(std::move(l));
    else
        waiting_.push_back(std::move(l));
    return managers_.back().get();
}

bool AdNetwork::holdInit() {
    if (init_ == InitState::Done) return false;
    // This also overrides a running delay: update() completes only from NotStarted or Waiting, so
    // initDue_ no longer matters.
    init_ = InitState::Held;
    return true;
}

bool AdNetwork::completeInit() {
    if (init_ == InitState::Done) return false;
    completeInitialisation();
    return true;
}

void AdNetwork::completeInitialisation() {
    // Done is set first because isReady() needs it for a slot that is not pinned. Listener reports
    // are queued before any load result, so game code hears of initialisation before Loaded. A
    // non-empty initError changes only the report; loads start all the same.
    init_ = InitState::Done;
    std::vector<Listener> listeners;
    listeners.swap(waiting_);
    for (Listener& l : listeners) reportTo(std::move(l));
    if (!behaviour_.loads) return;
    for (AdKind kind : {AdKind::Interstitial, AdKind::Rewarded}) {
        bool readyAtOnce =
            kind == AdKind::Interstitial ? behaviour_.interstitialReady : behaviour_.rewardedReady;
        if (slot(kind).pinned) continue; // a scenario pinned it before initialisation
        if (readyAtOnce)
            becameReady(kind);
        else
            startLoad(kind);
    }
}

void AdNetwork::reportTo(Listener listener) {
    Pending p;
    p.isInit = true;
    p.listener = std::move(listener);
    p.success = behaviour_.initError.empty();
    p.error = behaviour_.initError;
    queue_.push_back(std::move(p));
}

// ---------------------------------------------------------------- readiness and loads

bool AdNetwork::isReady(AdKind kind) const {
    const Slot& s = slot(kind);
    // A pinned slot answers as it was set, even before initialisation; a loading one waits for
    // Done.
    return s.ready && (s.pinned || init_ == InitState::Done);
}

void AdNetwork::setReady(AdKind kind, bool ready) {
    Slot& s = slot(kind);
    // Read before the slot changes, since isReady() depends on both pinned and ready. Only a step
    // from not ready to ready notifies; setting true twice stays silent.
    bool was = isReady(kind);
    s.pinned = true;
    // Drops a load in progress, so its result cannot overwrite the pinned value.
    s.loading = false;
    s.ready = ready;
    if (ready && !was) notifyAll(kind, AdEvent::Loaded);
}

void AdNetwork::startLoad(AdKind kind) {
    Slot& s = slot(kind);
    s.ready = false;
    s.loading = true;
    s.loadDue = now_ + behaviour_.loadDelaySeconds;
}

// update() calls this at most once per kind in a frame, so even a zero load delay gives one roll a
// frame and not an endless loop.
void AdNetwork::finishLoad(AdKind kind) {
    Slot& s = slot(kind);
    s.loading = false;
    if (fillRoll()) {
        becameReady(kind);
        return;
    }
    notifyAll(kind, AdEvent::LoadFailed);
    startLoad(kind); // no fill: try again after the same delay
}

void AdNetwork::becameReady(AdKind kind) {
    slot(kind).ready = true;
    notifyAll(kind, AdEvent::Loaded);
}

// Rates at or beyond 0 and 1 return without drawing, so they do not advance the generator. In
// between, a rate of 0.25 fills a draw of 0.2 but not one of 0.25.
bool AdNetwork::fillRoll() {
    if (behaviour_.fillRate >= 1.0) return true;
    if (behaviour_.fillRate <= 0.0) return false;
    // 53 random bits to [0, 1): the same sequence on every platform for a given seed.
    double x = static_cast<double>(fill_() >> 11) * (1.0 / 9007199254740992.0);
    return x < behaviour_.fillRate;
}

void AdNetwork::enlist(AdObject& object) {
    Slot& s = slot(object.kind());
    Ref<AdObject> ref(&object);
    std::erase_if(s.objects, [](const Ref<AdObject>& r) { return !r; });
    // Enlisting twice changes nothing and sends no second Loaded.
    if (std::find(s.objects.begin(), s.objects.end(), ref) != s.objects.end()) return;
    s.objects.push_back(ref);
    // An object created while an ad is waiting hears of it, as it would after its own load.
    if (isReady(object.kind())) notify(ref, object.kind(), AdEvent::Loaded);
}

void AdNetwork::delist(const AdObject& object) {
    Slot& s = slot(object.kind());
    std::erase_if(s.objects, [&](const Ref<AdObject>& r) { return !r || r.get() == &object; });
}

AdBannerView* AdNetwork::viewNamed(std::string_view sizeName) {
    if (sizeName == adSizeName(AdSize::Banner)) return &banner_;
    if (sizeName == adSizeName(AdSize::MediumRectangle)) return &mrec_;
    return nullptr;
}

// ---------------------------------------------------------------- showings

void AdNetwork::present(AdObject& object) {
    AdKind kind = object.kind();
    // Counted before any decision, so declined and failed requests are included.
    ++slot(kind).requests;
    Ref<AdObject> ref(&object);
    if (kind == AdKind::Interstitial && pacing_) {
        if (showing_ || presenting_) {
            notify(ref, kind, AdEvent::ShowFailed);
            return;
        }
        // Stamped with the current update count: a request made during update 7 is judged by the
        // first deliver() that sees 8 or more.
        presenting_ = Presenting{ref, updates_};
        return;
    }
    show(ref, kind);
}

void AdNetwork::judgePresenting() {
    if (!presenting_ || presenting_->update >= updates_) return;
    Ref<AdObject> object = presenting_->object;
    // Copied out before the reset, which destroys the stored request and frees the place for a new
    // one.
    presenting_.reset();
    if (!object) return;
    // Pacing is looked up again: if it was switched off while the request waited, only show()'s
    // own checks remain.
    if (pacing_ && pacedOut()) {
        notify(object, AdKind::Interstitial, AdEvent::ShowFailed);
        return;
    }
    show(object, AdKind::Interstitial);
}

bool AdNetwork::pacedOut() const {
    const Behaviour::Pacing& p = behaviour_.pacing;
    // The grace period is compared with now_ itself, so it counts from the zero of the clock given
    // to update(). With an interval of 60 and a last showing at 40, requests are declined until
    // 100.
    if (!due(now_, p.graceSeconds)) return true;
    if (lastInterstitialAt_ && !due(now_, *lastInterstitialAt_ + p.intervalSeconds)) return true;
    return cutScene_ && cutScene_();
}

void AdNetwork::show(const Ref<AdObject>& ref, AdKind kind) {
    Slot& s = slot(kind);
    // One ad at a time: a request while another is on screen fails to show, as a real one does.
    if (showing_ || !isReady(kind)) {
        notify(ref, kind, AdEvent::ShowFailed);
        return;
    }
    showing_ = Showing{kind, ref, now_, false};
    // Recorded with pacing off too, so switching it on mid-run still counts from the last
    // interstitial.
    if (kind == AdKind::Interstitial) lastInterstitialAt_ = now_;
    ++s.shows;
    if (!s.pinned) s.ready = false; // this ad is used up; the next load starts when it closes
    notify(ref, kind, AdEvent::Shown);
    notify(ref, kind, AdEvent::Impression);
    // Called once the state is complete, so onScreen() already describes this ad inside the
    // listener.
    if (showListener_) showListener_(kind);
}

double AdNetwork::elapsed() const {
    return showing_ ? now_ - showing_->startedAt : 0.0;
}

std::optional<AdNetwork::OnScreen> AdNetwork::onScreen() const {
    if (!showing_) return std::nullopt;
    OnScreen o;
    o.kind = showing_->kind;
    o.seconds = elapsed();
    o.rewardEarned = showing_->rewardEarned;
    if (o.kind == AdKind::Interstitial) {
        o.closeControl = due(now_, showing_->startedAt + behaviour_.closeControlDelaySeconds);
    } else {
        // A rewarded video offers exactly one of the two controls, chosen by the reward and not
        // the clock. Two seconds into a five-second video it has skipControl and 3 seconds left;
        // if its end earns nothing, skipControl stays with 0 left.
        o.closeControl = showing_->rewardEarned;
        o.skipControl = !showing_->rewardEarned;
        o.secondsLeft = std::max(0.0, behaviour_.rewardedSeconds - o.seconds);
    }
    return o;
}

bool AdNetwork::finish() {
    if (!showing_) return false;
    if (showing_->kind == AdKind::Rewarded && !showing_->rewardEarned) {
        showing_->rewardEarned = true;
        // Queued before endShowing() queues Closed, so the object hears of the reward first.
        notify(showing_->object, AdKind::Rewarded, AdEvent::RewardEarned);
    }
    endShowing(EndCause::Finished);
    return true;
}

bool AdNetwork::skip() {
    if (!showing_) return false;
    endShowing(EndCause::Skipped);
    return true;
}

bool AdNetwork::closeByControl() {
    std::optional<OnScreen> o = onScreen();
    if (!o || !o->closeControl) return false;
    endShowing(EndCause::CloseControl);
    return true;
}

bool AdNetwork::click() {
    if (!showing_) return false;
    notify(showing_->object, showing_->kind, AdEvent::Clicked);
    return true;
}

// Needs an ad on screen; each caller checks showing_ first.
void AdNetwork::endShowing(EndCause cause) {
    // Moved out and cleared before the listener runs, so adOnScreen() is already false there while
    // the kind and object remain usable below.
    Showing s = std::move(*showing_);
    showing_.reset();
    if (endListener_) endListener_(s.kind, cause);
    notify(s.object, s.kind, AdEvent::Closed);
    Slot& sl = slot(s.kind);
    if (!sl.pinned)
        startLoad(s.kind);
    else if (sl.ready)
        notifyAll(s.kind, AdEvent::Loaded); // the next ad is there at once
}

// ---------------------------------------------------------------- notifications

void AdNetwork::notify(const Ref<AdObject>& object, AdKind kind, AdEvent event) {
    // Holds a Ref and not a raw pointer, so an object destroyed before delivery is noticed and
    // skipped.
    Pending p;
    p.object = object;
    p.kind = kind;
    p.event = event;
    queue_.push_back(std::move(p));
}

void AdNetwork::notifyAll(AdKind kind, AdEvent event) {
    Slot& s = slot(kind);
    std::erase_if(s.objects, [](const Ref<AdObject>& r) { return !r; });
    for (const Ref<AdObject>& r : s.objects) notify(r, kind, event);
}

// ---------------------------------------------------------------- the frame

void AdNetwork::update(double unscaledNow) {
    // Set before anything else, as every due time below is compared with it or computed from it.
    now_ = unscaledNow;
    ++updates_;
    // With AtStart, the first update completes initialisation even if nobody has called
    // initialize().
    if (init_ == InitState::NotStarted && behaviour_.init == Behaviour::Init::AtStart)
        completeInitialisation();
    if (init_ == InitState::Waiting && due(now_, initDue_)) completeInitialisation();
    // Runs after initialisation, so a load started above with no delay can finish in this same
    // update.
    for (AdKind kind : {AdKind::Interstitial, AdKind::Rewarded}) {
        Slot& s = slot(kind);
        if (s.loading && !s.pinned && due(now_, s.loadDue)) finishLoad(kind);
    }
    if (showing_ && showing_->kind == AdKind::Rewarded && behaviour_.rewardAtEnd && !showing_->rewardEarned &&
        due(now_, showing_->startedAt + behaviour_.rewardedSeconds)) {
        // Marks the reward as given, so later frames do not queue it again. Without closeAtEnd the
        // video stays up, now with its close control.
        showing_->rewardEarned = true;
        notify(showing_->object, AdKind::Rewarded, AdEvent::RewardEarned);
        if (behaviour_.closeAtEnd) endShowing(EndCause::VideoEnded);
    }
}

void AdNetwork::deliver(int64_t frame) {
    judgePresenting(); // what it decides is heard in this same step
    if (queue_.empty()) return;
    // The batch of this step: what a handler queues now waits for the next frame.
    delivering_.clear();
    // Handlers push to queue_ while the loop walks delivering_, so the swap also keeps the
    // iteration valid.
    delivering_.swap(queue_);
    for (Pending& p : delivering_) {
        if (p.isInit) {
            Listener& l = p.listener;
            if (!l.fn) continue;
            if (l.owned) {
                Component* owner = l.owner.get();
                if (!owner) continue; // its component is gone: nobody to tell
                owner->world().invoke(owner, "adsInitialized", [&] { l.fn(p.success, p.error); });
                continue;
            }
            // With no owner to report a fault against, it is caught and logged here, and the rest
            // of the batch is still delivered.
            try {
                l.fn(p.success, p.error);
            } catch (const std::exception& e) {
                Log::error(std::string("AdNetwork.initialized: ") + e.what());
            } catch (...) {
                Log::error("AdNetwork.initialized: unknown fault");
            }
            continue;
        }
        AdObject* object = p.object.get();
        if (!object) continue; // destroyed since: the notification has no one to reach
        // Recorded before the handler runs, so a handler that reads delivered() finds its own
        // notice last.
        delivered_.push_back({p.kind, p.event, frame});
        object->notify(p.event); // each bound call guards its own fault
    }
    // Releases the listeners and Refs of this batch now instead of holding them until the next
    // one.
    delivering_.clear();
}

} // namespace engine
