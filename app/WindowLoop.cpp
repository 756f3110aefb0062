// app/WindowLoop.cpp — window, renderer and the per-run hooks; platform events to input; free play.
#include "app/WindowLoop.hpp"

#include "app/Runtime.hpp"
#include "app/ScenarioRunner.hpp"
#include "engine/core/World.hpp"
#include "engine/graphics/FrameRenderer.hpp"
#include "engine/graphics/SceneGraphics.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/Screen.hpp"
#include "engine/platform/PlatformEvent.hpp"
#include "engine/platform/Window.hpp"
#include "engine/render/Picture.hpp"
#include "engine/render/Renderer.hpp"

#include <cstdio>

namespace village {

namespace {
void fitScreen(const engine::Window& window) {
    engine::PixelSize size = window.size();
    engine::Screen::setSize(size.width, size.height);
}
} // namespace

WindowLoop::WindowLoop(Runtime& runtime) : runtime_(runtime) {}

std::unique_ptr<WindowLoop> WindowLoop::open(Runtime& runtime, bool fullscreen) {
    engine::WindowSettings settings;
    settings.fullscreen = fullscreen;
    if (!engine::Window::displayAvailable()) {
        std::fprintf(stderr, "village: no display found; running with the offscreen renderer\n");
        settings.offscreen = true;
    }
    std::unique_ptr<WindowLoop> loop(new WindowLoop(runtime));
    loop->window_ = engine::Window::open(settings);
    if (!loop->window_) return nullptr;
    loop->renderer_ = engine::Renderer::create(*loop->window_, runtime.config().assets);
    if (!loop->renderer_) return nullptr;
    loop->frame_ = std::make_unique<engine::FrameRenderer>(*loop->renderer_);
    fitScreen(*loop->window_);

    WindowLoop* self = loop.get();
    runtime.onRunStart([self] { self->startRun(); });
    runtime.onRunEnd([self] { self->endRun(); });
    runtime.setScreenshotter(
        [self](const std::string& file, std::string& error) { return self->screenshot(file, error); });
    return loop;
}

WindowLoop::~WindowLoop() {
    // The runtime's hooks call into this loop: end the run while it is still here.
    runtime_.shutdown();
    runtime_.setScreenshotter({});
}

void WindowLoop::startRun() {
    engine::World& world = runtime_.world();
    scene_ = std::make_unique<engine::SceneGraphics>(world);
    frame_->attach(world, &runtime_.ui());
    presentHook_ = world.addHook(engine::FramePhase::End, [this] { present(); });
}

void WindowLoop::endRun() {
    frame_->detach();
    if (runtime_.running()) runtime_.world().removeHook(presentHook_);
    presentHook_ = 0;
    scene_.reset();
}

void WindowLoop::present() {
    if (closed_) return;
    window_->swap();
    readEvents();
    delta_ = pacer_.frame();
}

void WindowLoop::readEvents() {
    using Kind = engine::PlatformEventKind;
    engine::Input& input = runtime_.input();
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
        if (watchingScenario_) continue; // the scenario is the only player
        switch (e.kind) {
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
        default:
            break;
        }
    }
}

int WindowLoop::play(long frames, const std::string& shot, double after) {
    watchingScenario_ = false;
    // Offscreen, and where the driver gave no vsync, the swap does not wait: pace at 60 fps.
    pacer_.setTargetInterval(window_->vsync() ? 0.0 : 1.0 / 60.0);
    pacer_.setMaxDelta(maxDelta);
    pacer_.frame(); // starts the schedule, so the first measured delta is a real one
    readEvents();
    for (long f = 0; !closed_ && !runtime_.quitRequested() && (frames < 0 || f < frames); ++f) {
        runtime_.frame(delta_);
        if (!shot.empty() && runtime_.world().unscaledTime() + 1e-9 >= after) {
            std::string error;
            if (!screenshot(shot, error)) {
                std::fprintf(stderr, "village: screenshot: %s\n", error.c_str());
                return 1;
            }
            std::printf("village: saved %s\n", shot.c_str());
            return 0;
        }
    }
    if (!shot.empty()) {
        std::fprintf(stderr, "village: screenshot: play ended before %.3g s had passed; nothing saved\n",
                     after);
        return 1;
    }
    return 0;
}

int WindowLoop::playScenario(const std::string& file) {
    watchingScenario_ = true;
    pacer_.setTargetInterval(runtime_.config().step);
    pacer_.frame();
    int status = runScenarioFile(runtime_, file);
    watchingScenario_ = false;
    return status;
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
