// app/main.cpp — the village executable: command line, then a scenario, the headless loop or the window.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/AssetCheck.hpp"
#include "app/AssetPaths.hpp"
#include "app/LogRoute.hpp"
#include "app/Monkey.hpp"
#include "app/Options.hpp"
#include "app/Recorder.hpp"
#include "app/Runtime.hpp"
#include "app/WindowLoop.hpp"
#include "app/scenario/ScenarioRunner.hpp"
#include "engine/core/Log.hpp"
#include "engine/input/Screen.hpp"
#include "engine/platform/DataDirectory.hpp"

#ifdef __EMSCRIPTEN__
#include "engine/core/World.hpp"

#include <emscripten.h>

namespace {
// The page's free play: the browser calls one frame per display frame, and main has returned by
// then, so the runtime and its window live here rather than on main's stack.
struct PagePlay {
    std::unique_ptr<village::Runtime> runtime;
    std::unique_ptr<village::WindowLoop> window;
};
PagePlay* pagePlay = nullptr;

// After every frame, so that a flush made in it starts its IndexedDB sync in the same callback: the
// browser may run no further frame (a page sent to the background gets none). See app/web/store.js.
EM_JS(void, syncStore, (), {
    if (Module.villageAfterFrame) Module.villageAfterFrame();
});

// For the page's tests and measurements: the frames run, when the first ended, the scene shown and
// when each scene first showed (the page's clock in ms, and the game's own clock in s: the splash's
// length is the game's, the rest of the page's time is the page's).
EM_JS(void, notePageScene, (const char* name, double gameTime), {
    Module.villageFrames = (Module.villageFrames || 0) + 1;
    Module.villageGameTime = gameTime;
    if (Module.villageFrames == 1) Module.villageFirstFrameMs = performance.now();
    var scene = UTF8ToString(name);
    if (scene != Module.villageScene) {
        Module.villageScene = scene;
        Module.villageScenes = (Module.villageScenes || []).concat([[scene, performance.now(), gameTime]]);
    }
});

EM_JS(void, notePageEnd, (int status), {
    if (Module.onExit) Module.onExit(status);
});

void notePage(village::Runtime& runtime) {
    const bool running = runtime.running();
    const std::string scene = running ? runtime.world().sceneName() : std::string();
    notePageScene(scene.c_str(), running ? runtime.world().unscaledTime() : 0.0);
}

void pageFrame(void*) {
    const bool going = pagePlay->window->playFrame();
    syncStore();
    notePage(*pagePlay->runtime);
    if (going) return;
    const int status = pagePlay->window->playStatus();
    emscripten_cancel_main_loop();
    pagePlay->window.reset(); // shuts the runtime down, which flushes the store
    pagePlay->runtime.reset();
    syncStore(); // the store's last flush, from the shutdown
    delete pagePlay;
    pagePlay = nullptr;
    engine::Log::closeFile();
    // The runtime is not exited: that would take the file system down under the sync just begun.
    notePageEnd(status);
}
} // namespace

// The page calls this when it goes out of sight (app/web/store.js): a hidden page gets no display
// frames, so the frame that pauses the game and flushes the store on going to the background is run
// here, from the page's own event, once the platform layer has queued that event.
extern "C" EMSCRIPTEN_KEEPALIVE void villageFrameNow() {
    if (pagePlay) pageFrame(nullptr);
}

// For the page's tests, which touch the screen as a player does: where the scenario line LINE ("press
// MainMenuUI.btn_Play") would touch in free play now, as "X Y" fractions of the screen's width and
// height, or "error: ..." when it could not. The tests then touch there through the browser, so they
// follow the interface wherever its layout puts a button.
extern "C" EMSCRIPTEN_KEEPALIVE const char* villageWhereToPress(const char* line) {
    static std::string answer;
    if (!pagePlay || !pagePlay->runtime->running()) return "error: the game is not running";
    village::ScenarioRunner runner(*pagePlay->runtime);
    std::string found;
    std::optional<engine::Vec2> at = runner.pressPoint(line, found);
    if (!at) {
        answer = "error: " + found;
    } else {
        const engine::Vec2 s = engine::Screen::toScenario(*at);
        char text[64];
        std::snprintf(text, sizeof text, "%.5f %.5f", s.x / engine::Screen::referenceWidth,
                      s.y / engine::Screen::referenceHeight);
        answer = text;
    }
    return answer.c_str();
}
#endif

int main(int argc, char** argv) {
    using namespace village;
    std::string error;
    auto options = parseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "village: %s\n%s", error.c_str(), usageText());
        return 2;
    }
    if (options->help) {
        std::fputs(helpText(), stdout);
        return 0;
    }
    if (options->version) {
        std::fputs(versionText(), stdout);
        return 0;
    }
    if (options->check) // a tool's run: every line on standard error, no player's log
        return AssetCheck::run(options->assets.empty() ? defaultAssetsDir() : options->assets);
    // The player's data directory is found once, before the log is routed there.
    std::string dataDirectory;
    if (writesPlayerLog(*options) && options->prefs.empty()) dataDirectory = engine::userDataDirectory();
    if (!routeLog(*options, dataDirectory)) return 2;
    if (!options->screenshot.empty() && options->headless) {
        std::fprintf(stderr,
                     "village: --screenshot needs a window or the offscreen renderer, not --headless\n");
        return 2;
    }
    if (options->monkey && (!options->headless || !options->scenario.empty() || options->frames < 0)) {
        std::fprintf(stderr, "village: --monkey needs --headless and --frames N, and no --scenario\n");
        return 2;
    }
    if (!options->frameStats.empty() && options->headless) {
        std::fprintf(stderr, "village: --frame-stats measures a window's frames, not --headless ones\n");
        return 2;
    }
    if (!options->screenshot.empty() && !options->scenario.empty()) {
        std::fprintf(stderr, "village: --screenshot is for free play; a scenario takes its own with its "
                             "screenshot command\n");
        return 2;
    }

    if (!options->record.empty() &&
        (options->monkey || !options->screenshot.empty() || options->step != 1.0 / 60.0)) {
        std::fprintf(stderr,
                     "village: --record plays at the fixed step of 1/60 s, and records a player's or a "
                     "scenario's run: not --step, --monkey or --screenshot\n");
        return 2;
    }
    std::unique_ptr<Recorder> recorder;
    if (!options->record.empty()) {
        recorder = Recorder::open(options->record, error);
        if (!recorder) {
            std::fprintf(stderr, "village: %s\n", error.c_str());
            return 2;
        }
    }

    Runtime::Config config;
    config.assets = options->assets.empty() ? defaultAssetsDir() : options->assets;
    config.headless = options->headless;
    config.seed = options->seed;
    config.step = options->step;
    config.prefsPath = options->prefs.empty() ? dataDirectory : options->prefs;
    config.scenario = !options->scenario.empty();
    config.shotsDir = options->shots;
    config.recording = recorder != nullptr;
    // A scenario (or the monkey) without --prefs starts from an empty store in a fresh place, removed
    // afterwards: neither ever touches the player's own store.
    std::string tempStore;
    if ((!options->scenario.empty() || options->monkey) && options->prefs.empty()) {
        tempStore = makeTempDir("village-scenario");
        if (tempStore.empty()) {
            std::fprintf(stderr, "village: cannot create a temporary directory for the store\n");
            return 2;
        }
        config.prefsPath = tempStore;
    }

    // A headless run lays out the reference screen unless told the size of another one: what the
    // cameras see depends on its aspect.
    if (options->headless && options->windowGiven)
        engine::Screen::setSize(options->windowWidth, options->windowHeight);

#ifdef __EMSCRIPTEN__
    // The page's canvas fills the browser's window: the game's window starts at its size (in CSS
    // pixels; the high-density backing store follows from the window's flags) and follows it.
    if (!options->windowGiven) {
        options->windowWidth = EM_ASM_INT({ return window.innerWidth; });
        options->windowHeight = EM_ASM_INT({ return window.innerHeight; });
    }
#endif
    int status = 0;
    {
        auto runtime = std::make_unique<Runtime>(config);
        if (recorder) {
            recorder->attach(*runtime);
            runtime->setRecorder(recorder.get());
        }
        // The window comes first: it hooks into every run, the first one included.
        std::unique_ptr<WindowLoop> window;
        if (!options->headless)
            window =
                WindowLoop::open(*runtime, options->fullscreen, options->windowWidth, options->windowHeight);
        if (window && !options->frameStats.empty()) window->recordFrameStats(options->frameStats);
        if (window) window->requestQuality(options->quality);
        if (!options->headless && !window) {
            status = 2;
        } else if (!runtime->boot()) {
            // A second game on a store in use stops before anything runs; a scenario's run always ends
            // with its count, even when the game could not start.
            status = runtime->storeInUse() ? 3 : 2;
            if (!options->scenario.empty()) std::printf("scenario: 0 passed, 0 failed\n");
        } else if (!options->scenario.empty()) {
            status = window ? window->playScenario(options->scenario)
                            : runScenarioFile(*runtime, options->scenario);
        } else if (options->monkey) {
            status = runMonkey(*runtime, options->monkeySeed, options->frames);
        } else if (window) {
#ifdef __EMSCRIPTEN__
            window->beginPlay(options->frames, options->screenshot, options->screenshotAfter);
            pagePlay = new PagePlay{std::move(runtime), std::move(window)};
            // The browser's display frames drive the loop from here; this call does not return.
            emscripten_set_main_loop_arg(pageFrame, nullptr, 0, 1);
#else
            status = window->play(options->frames, options->screenshot, options->screenshotAfter);
#endif
        } else {
            for (long f = 0; (options->frames < 0 || f < options->frames) && !runtime->quitRequested(); ++f)
                runtime->frame();
        }
        if (recorder) {
            recorder->finish();
            runtime->setRecorder(nullptr);
            std::fprintf(stderr, "village: the run is recorded in %s\n", recorder->file().c_str());
        }
        runtime->shutdown();
    }
    removeTree(tempStore);
    engine::Log::closeFile();
#ifdef __EMSCRIPTEN__
    // A run that ends inside main (a scenario, a frame limit): the page learns its status.
    notePageEnd(status);
#endif
    return status;
}
