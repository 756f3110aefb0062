// app/WindowLoop.cpp — window, renderer and the per-run hooks; platform events to input; free play.
#include "app/WindowLoop.hpp"

#include "app/AssetPaths.hpp"
#include "app/Runtime.hpp"
#include "app/scenario/ScenarioRunner.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "engine/core/World.hpp"
#include "engine/graphics/FrameRenderer.hpp"
#include "engine/graphics/QualityProbe.hpp"
#include "engine/graphics/SceneGraphics.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/Screen.hpp"
#include "engine/platform/Clock.hpp"
#include "engine/platform/PlatformEvent.hpp"
#include "engine/platform/Window.hpp"
#include "engine/render/Picture.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/services/Services.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace village {

namespace {
// Without a GPU (no DRM render node, or software forced) Mesa rasterises on the CPU, where 4x
// multisampling costs about a fifth of a frame: the difference between holding 60 fps at 1280 x 720
// and missing it in the busiest views. Such a window is opened without multisampling.
bool softwareGl() {
    if (const char* forced = std::getenv("LIBGL_ALWAYS_SOFTWARE"); forced && *forced && *forced != '0')
        return true;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return false;
    return true;
}

void fitScreen(const engine::Window& window) {
    engine::PixelSize size = window.size();
    engine::Screen::setSize(size.width, size.height);
}
} // namespace

WindowLoop::WindowLoop(Runtime& runtime) : runtime_(&runtime) {}

std::unique_ptr<WindowLoop> WindowLoop::open(Runtime& runtime, bool fullscreen, int width, int height) {
    engine::WindowSettings settings;
    settings.fullscreen = fullscreen;
    settings.width = width;
    settings.height = height;
    if (softwareGl()) settings.multisamples = 0;
    if (!engine::Window::displayAvailable()) {
        std::fprintf(stderr, "village: no display found; running with the offscreen renderer\n");
        settings.offscreen = true;
    }
    std::unique_ptr<WindowLoop> loop(new WindowLoop(runtime));
    loop->window_ = engine::Window::open(settings);
    if (!loop->window_) return nullptr;
    if (auto icon = engine::Picture::loadPng(iconFile()))
        loop->window_->setIcon(icon->width, icon->height, icon->pixels.data());
    // From here a failure destroys the loop, whose destructor shuts the runtime down (joining the
    // sound device's worker) before the window goes.
    runtime.openAudioAhead();
    loop->renderer_ = engine::Renderer::create(*loop->window_, runtime.config().assets, fontFolder());
    if (!loop->renderer_) return nullptr;
    loop->frame_ = std::make_unique<engine::FrameRenderer>(*loop->renderer_);
    fitScreen(*loop->window_);

    loop->hook(runtime);
    return loop;
}

void WindowLoop::hook(Runtime& runtime) {
    runtime.onRunStart([this] { startRun(); });
    runtime.onRunEnd([this] { endRun(); });
    runtime.setScreenshotter(
        [this](const std::string& file, std::string& error) { return screenshot(file, error); });
}

WindowLoop::~WindowLoop() {
    // The runtime's hooks call into this loop: end the run while it is still here.
    runtime_->shutdown();
    probe_.reset(); // its meshes go before the renderer
    runtime_->setScreenshotter({});
    if (stats_) {
        if (stats_->write(statsFile_))
            std::printf("village: frame statistics in %s\n", statsFile_.c_str());
        else
            std::fprintf(stderr, "village: cannot write the frame statistics to %s\n", statsFile_.c_str());
    }
}

void WindowLoop::recordFrameStats(const std::string& file) {
    statsFile_ = file;
    stats_ = std::make_unique<FrameStats>(1.0 / 60.0);
}

void WindowLoop::startRun() {
    settleQuality();
    engine::World& world = runtime_->world();
    scene_ = std::make_unique<engine::SceneGraphics>(world);
    if (!attractStopped_) frame_->attach(world, &runtime_->ui());
    presentHook_ = world.addHook(engine::FramePhase::End, [this] { present(); });
}

void WindowLoop::endRun() {
    frame_->detach();
    if (runtime_->running()) runtime_->world().removeHook(presentHook_);
    presentHook_ = 0;
    scene_.reset();
}

void WindowLoop::present() {
    if (closed_ || attractStopped_) return;
    // A frame that loaded a scene shows it before its first-frame calls have all run (see
    // World::sceneLoadedThisFrame): the previous picture stays up one frame longer. The very first
    // frame has no previous picture to keep: it is shown, rather than whatever the new window holds.
    const bool loadedScene = runtime_->world().sceneLoadedThisFrame();
    if (!loadedScene || !presented_) {
        window_->swap();
        presented_ = true;
        if (probe_) probeQuality();
    }
    readEvents();
    if (stats_)
        stats_->frame(frameBegan_, engine::Clock::now(), loadedScene, runtime_->world().sceneName(),
                      renderer_->lastFrameDraws());
    delta_ = pacer_.frame();
    frameBegan_ = engine::Clock::now();
}

void WindowLoop::readEvents() {
    using Kind = engine::PlatformEventKind;
    engine::Input& input = runtime_->input();
    // The sound device opens on a worker for the first frames, and the platform library's event pump
    // is not safe beside it: the events wait in the queue until it is open.
    if (runtime_->soundOpening()) return;
    engine::PlatformEvent e;
    while (window_->pollEvent(e)) {
        switch (e.kind) {
        case Kind::quit:
            if (!closed_ && watchingScenario_)
                std::fprintf(stderr,
                             "village: the window was closed; the scenario goes on without drawing\n");
            closed_ = true;
            break;
        case Kind::resized:
            fitScreen(*window_);
            break;
        default:
            break;
        }
        const bool fromPlayer = e.kind == Kind::mouseDown || e.kind == Kind::mouseUp ||
                                e.kind == Kind::mouseMove || e.kind == Kind::touchDown ||
                                e.kind == Kind::touchUp || e.kind == Kind::touchMove ||
                                e.kind == Kind::keyDown || e.kind == Kind::keyUp || e.kind == Kind::padDown ||
                                e.kind == Kind::padUp;
        if (fromPlayer) idle_ = 0;
        // Mouse motion alone does not end the tour: a desk knocked should not cut the demo short.
        if (attracting_ && !attractStopped_ &&
            (e.kind == Kind::mouseDown || e.kind == Kind::touchDown || e.kind == Kind::keyDown ||
             e.kind == Kind::padDown)) {
            attractStopped_ = true;
            frame_->detach();
        }
        if (watchingScenario_) continue; // the scenario is the only player
        switch (e.kind) {
        case Kind::background:
        case Kind::foreground:
            // Not here: this runs inside the frame's last step, and pausing presses a button.
            lifecycle_.push_back(e.kind);
            break;
        case Kind::focusLost:
            input.releaseAll();
            break;
        case Kind::mouseDown:
            input.pushMouseDown(static_cast<int>(e.button), e.position);
            break;
        case Kind::mouseUp:
            input.pushMouseUp(static_cast<int>(e.button), e.position);
            break;
        case Kind::mouseMove:
            input.pushMouseMove(e.position);
            break;
        case Kind::touchDown:
            input.pushTouchDown(e.fingerId, e.position);
            break;
        case Kind::touchUp:
            input.pushTouchUp(e.fingerId, e.position);
            break;
        case Kind::touchMove:
            input.pushTouchMove(e.fingerId, e.position);
            break;
        case Kind::keyDown:
            if (!e.repeat) input.pushKey(e.key, true);
            break;
        case Kind::keyUp:
            input.pushKey(e.key, false);
            break;
        case Kind::padDown:
        case Kind::padUp:
            input.pushPadButton(e.key, e.kind == Kind::padDown);
            break;
        case Kind::padAxis:
            input.pushPadAxis(e.key, e.value);
            break;
        case Kind::padRemoved:
            input.releasePad();
            break;
        default:
            break;
        }
    }
}

int WindowLoop::play(long frames, const std::string& shot, double after) {
    beginPlay(frames, shot, after);
    while (playFrame()) {
    }
    return playStatus_;
}

void WindowLoop::beginPlay(long frames, const std::string& shot, double after) {
    watchingScenario_ = false;
    // Offscreen, and where the driver gave no vsync, the swap does not wait: pace at 60 fps. In a page
    // the browser calls each frame at its display's rate: the pacer only measures.
#ifdef __EMSCRIPTEN__
    pacer_.setTargetInterval(0.0);
#else
    pacer_.setTargetInterval(window_->vsync() ? 0.0 : 1.0 / 60.0);
#endif
    pacer_.setMaxDelta(maxDelta);
    pacer_.frame(); // starts the schedule, so the first measured delta is a real one
    frameBegan_ = engine::Clock::now();
    readEvents();
    passLifecycle();
    // A timed or screenshot run is a tool's: it never turns into the demo. Nor does a recorded one: the
    // tour's own input would be the player's. Nor does a page: the tour runs its scenario in one
    // blocking call, which a browser's frame callback cannot make.
#ifdef __EMSCRIPTEN__
    mayAttract_ = false;
#else
    mayAttract_ = frames < 0 && shot.empty() && !runtime_->config().recording;
#endif
    frameLimit_ = frames;
    framesPlayed_ = 0;
    if (autoQuality_ && frames < 0 && shot.empty() && !runtime_->config().recording && !probe_)
        probe_ = std::make_unique<engine::QualityProbe>(*renderer_);
    shot_ = shot;
    shotAfter_ = after;
    playStatus_ = 0;
    idle_ = 0;
}

bool WindowLoop::playFrame() {
    if (closed_ || runtime_->quitRequested() || (frameLimit_ >= 0 && framesPlayed_ >= frameLimit_)) {
        if (!shot_.empty()) {
            std::fprintf(stderr, "village: screenshot: play ended before %.3g s had passed; nothing saved\n",
                         shotAfter_);
            playStatus_ = 1;
        }
        return false;
    }
    ++framesPlayed_;
    runtime_->frame(delta_);
    passLifecycle();
    // Nobody is watching a hidden window: the demo would play to no one, with its sound.
    if (!runtime_->inBackground()) idle_ += delta_;
    if (mayAttract_ && idle_ >= attractDelay && runtime_->running() &&
        runtime_->world().sceneName() == "MainMenu") {
        attract();
        idle_ = 0;
        pacer_.setTargetInterval(window_->vsync() ? 0.0 : 1.0 / 60.0);
        pacer_.frame();
        return true;
    }
    if (!shot_.empty() && runtime_->world().unscaledTime() + 1e-9 >= shotAfter_) {
        std::string error;
        if (!screenshot(shot_, error)) {
            std::fprintf(stderr, "village: screenshot: %s\n", error.c_str());
            playStatus_ = 1;
        } else {
            std::printf("village: saved %s\n", shot_.c_str());
        }
        shot_.clear();
        return false;
    }
    return true;
}

void WindowLoop::settleQuality() {
    if (qualitySettled_) return;
    qualitySettled_ = true;
    const std::string name =
        requestedQuality_.empty() ? runtime_->services().settings().quality : requestedQuality_;
    if (std::optional<engine::QualityTier> tier = engine::qualityTierNamed(name))
        renderer_->setQuality(*tier);
    else
        autoQuality_ = true; // "auto": the settings and the options let nothing else through
}

void WindowLoop::probeQuality() {
    // From the third shown frame: the first ones load and show the splash screen.
    if (framesPlayed_ < 3) return;
    if (probe_->step()) return;
    std::string line = "village: quality: a probe frame takes";
    for (engine::QualityTier t : engine::allQualityTiers()) {
        char ms[32];
        std::snprintf(ms, sizeof ms, " %.1f ms", probe_->costMs(t));
        line += std::string(t == engine::allQualityTiers().front() ? "" : ",") + ms + " at " +
                std::string(engine::qualityTierName(t));
    }
    line += "; drawing at " + std::string(engine::qualityTierName(renderer_->quality()));
    engine::Log::write(line);
    probe_.reset();
}

void WindowLoop::passLifecycle() {
    for (engine::PlatformEventKind kind : lifecycle_) runtime_->lifecycle(kind);
    lifecycle_.clear();
}

int WindowLoop::playScenario(const std::string& file) {
    watchingScenario_ = true;
    pacer_.setTargetInterval(runtime_->config().step);
    pacer_.frame();
    frameBegan_ = engine::Clock::now();
    int status = runScenarioFile(*runtime_, file);
    watchingScenario_ = false;
    return status;
}

void WindowLoop::attract() {
    Runtime& player = *runtime_;
    const std::string tour = player.config().assets + "/scenarios/tour.txt";
    const std::string store = makeTempDir("village-attract");
    if (store.empty()) {
        std::fprintf(stderr, "village: attract mode: cannot create a temporary store; staying on the menu\n");
        return;
    }
    std::fprintf(stderr, "village: attract mode: playing the demo tour (press a key or click to stop)\n");
    player.shutdown(); // the clean end: the player's store is flushed and closed before the tour runs
    {
        Runtime::Config config = player.config();
        config.prefsPath = store;
        config.scenario = true; // the ad network as scenarios expect it: the tour sets what it needs
        Runtime demo(config);
        runtime_ = &demo;
        hook(demo);
        attracting_ = true;
        attractStopped_ = false;
        // Each boot starts from the statics' start values, as a new process would: neither run sees
        // the other's (the chosen character, the mode, a video-opened level...).
        engine::Statics::resetAll();
        if (demo.boot()) {
            watchingScenario_ = true;
            pacer_.setTargetInterval(config.step);
            pacer_.frame();
            runScenarioFile(demo, tour);
            watchingScenario_ = false;
        }
        demo.shutdown(); // its run-end hook still points here
        attracting_ = false;
        attractStopped_ = false;
        runtime_ = &player;
    }
    removeTree(store);
    // The player's runtime keeps the hooks it got when the window opened.
    engine::Statics::resetAll();
    if (!player.boot()) closed_ = true; // the same assets booted before: only a broken install gets here
}

bool WindowLoop::screenshot(const std::string& file, std::string& error) {
    frame_->drawAttached();
    engine::Picture image = renderer_->readPixels();
    if (image.empty()) {
        error = "the frame has no pixels (is the window minimised?)";
        return false;
    }
    if (!image.savePng(file)) {
        error = "cannot write " + file;
        return false;
    }
    return true;
}

} // namespace village
