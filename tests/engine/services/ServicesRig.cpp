// tests/engine/services/ServicesRig.cpp — building the rig and its ad objects.
#include "tests/engine/services/ServicesRig.hpp"

#include <cstdlib>
#include <filesystem>

#include "engine/core/Object.hpp"
#include "engine/data/TypeRegistry.hpp"
#include "engine/input/Screen.hpp"
#include "engine/services/ServiceTypes.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiTypes.hpp"

using namespace engine;

namespace svctest {

// `mkdtemp` writes the final name over the X's in place, so it needs a writable, null-terminated
// buffer and not the string's constant text. An unset or empty TMPDIR falls back to /tmp. Failure
// throws, so a constructed object has a directory.
TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/village-services-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) throw std::runtime_error("cannot make a scratch directory");
    path_ = buf.data();
}

TempDir::~TempDir() {
    // The overload with an error code is used so that a failed removal doesn't throw out of a
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

// Bound calls find `hear` by this name, in `bind` and in `buttonUnderneath`, so the three must
// agree.
void Journal::reflect(Reflector<Journal>& r) {
    r.method("hear", &Journal::hear);
}

// The other settings keep their defaults; a test changes what it needs in the returned value
// before building a rig from it.
Services::Config scenarioConfig(const std::string& dataDirectory) {
    Services::Config c;
    c.scenario = true;
    c.dataDirectory = dataDirectory;
    return c;
}

Services::Config windowedConfig(const std::string& dataDirectory, Settings::Simulator simulator) {
    Services::Config c;
    c.windowed = true;
    c.dataDirectory = dataDirectory;
    c.settings.simulator = std::move(simulator);
    c.launcher = [](const std::string&) { return true; }; // never a real browser in tests
    return c;
}

// The order matters: types are registered before any object or binding looks them up, and the
// services are attached before the journal is made.
ServicesRig::ServicesRig(Services::Config config) {
    Screen::reset();
    registerUiTypes();
    registerServiceTypes();
    TypeRegistry::add<Journal>("Journal");
    // The hooks are added ahead of the services' attachment, so that a callback run by the
    // services can read the current step's name. They capture `this`, so the rig must stay at its
    // address.
    world.addHook(FramePhase::Start, [this] { phase = "start"; });
    world.addHook(FramePhase::Physics, [this] { phase = "physics"; });
    world.addHook(FramePhase::Input, [this] { phase = "input"; });
    world.addHook(FramePhase::Render, [this] { phase = "render"; });
    services = std::make_unique<Services>(std::move(config));
    services->attach(world);
    Object* o = world.createObject("Journal");
    journal = o->addComponent<Journal>();
    o->addComponent<UpdateProbe>()->phase = &phase;
}

ServicesRig::~ServicesRig() {
    // Done while the world, the services and the journal all still exist. The screen state is
    // global, so it is reset here as well as in the constructor to keep one test from affecting
    // the next.
    services->detach();
    Screen::reset();
}

void ServicesRig::frames(int n) {
    for (int i = 0; i < n; ++i) world.frame();
}

// Takes two frames, so that press and release are seen in separate ones. Each tap uses a new
// finger number and can't be taken for a continuation of the last.
void ServicesRig::tap(Vec2 at) {
    int finger = ++finger_;
    input.pushTouchDown(finger, at, PointerSpace::Reference);
    world.frame();
    input.pushTouchUp(finger, at, PointerSpace::Reference);
    world.frame();
}

// Every event appends a call that writes `who`, a dot and the event's name to the journal. Calls
// are added, not replaced, so binding the same ad twice would record each event twice.
void ServicesRig::bind(AdObject& ad, const std::string& who) {
    const MethodInfo* hear = TypeRegistry::find("Journal")->method("hear");
    auto call = [&](CallList& list, AdEvent event) {
        BoundCall c;
        c.target = Ref<Component>(journal);
        c.method = hear;
        c.methodName = "hear";
        c.arg = Value::ofString(who + "." + std::string(adEventName(event)));
        list.calls.push_back(c);
    };
    call(ad.onLoaded, AdEvent::Loaded);
    call(ad.onLoadFailed, AdEvent::LoadFailed);
    call(ad.onShowFailed, AdEvent::ShowFailed);
    call(ad.onShown, AdEvent::Shown);
    call(ad.onClicked, AdEvent::Clicked);
    call(ad.onClosed, AdEvent::Closed);
    call(ad.onImpression, AdEvent::Impression);
    // Only a rewarded ad has this list; for an interstitial the cast gives null and nothing is
    // bound.
    if (auto* r = dynamic_cast<RewardedAd*>(&ad)) call(r->onRewardEarned, AdEvent::RewardEarned);
}

InterstitialAd* ServicesRig::interstitial(const std::string& name) {
    auto* ad = world.createObject(name)->addComponent<InterstitialAd>();
    bind(*ad, "interstitial");
    return ad;
}

RewardedAd* ServicesRig::rewarded(const std::string& name) {
    auto* ad = world.createObject(name)->addComponent<RewardedAd>();
    bind(*ad, "rewarded");
    return ad;
}

// A press is written to the same journal as the ad events, so a test sees both, and their order,
// in one list.
Button* ServicesRig::buttonUnderneath() {
    Object* canvas = world.createObject("Canvas");
    canvas->addComponent<Canvas>();
    Object* o = world.createObject("Button", canvas);
    auto* rt = o->addComponent<RectTransform>();
    rt->setAnchor({0, 0});
    rt->position = {960, 540};
    rt->size = {400, 200};
    o->addComponent<Image>();
    auto* b = o->addComponent<Button>();
    BoundCall c;
    c.target = Ref<Component>(journal);
    c.method = TypeRegistry::find("Journal")->method("hear");
    c.methodName = "hear";
    c.arg = Value::ofString("pressed");
    b->onClick.calls.push_back(c);
    return b;
}

// With five lines heard and three already seen, this returns the last two, and a second call
// returns none. The journal may only grow: clearing it would leave `seen_` pointing past its end.
std::vector<std::string> ServicesRig::fresh() {
    std::vector<std::string> out(journal->heard.begin() + static_cast<long>(seen_), journal->heard.end());
    seen_ = journal->heard.size();
    return out;
}

} // namespace svctest
