// engine/platform/SdlBackend.cpp — the Window on SDL2 (video start-up, the GL ES context, event mapping)
// and the platform services: the data directory, the browser hand-over, asset file reads.
// SDL appears in this file only.
#include "engine/core/BoundedFile.hpp"
#include "engine/core/CloseOnExec.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/AssetFile.hpp"
#include "engine/platform/Browser.hpp"
#include "engine/platform/Clock.hpp"
#include "engine/platform/DataDirectory.hpp"
#include "engine/platform/Window.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#if defined(__linux__) && !defined(__ANDROID__)
#include <pwd.h>
#include <unistd.h>
#endif

namespace engine {

struct Window::State {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool vsync = false;
    bool offscreen = false;
    int multisamples = 0;
    std::string driver;
    bool controllers = false; // the game controller subsystem started
    std::vector<SDL_GameController*> pads;
};

namespace {

bool windowOpen = false; // one Window at a time: it owns SDL's video subsystem

constexpr const char* noDisplay = "platform: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are "
                                  "unset or unreachable); ask for an offscreen window instead";

// Physical keys the engine names (scancodes: the US-layout position, whatever the user's layout).
struct KeyName {
    SDL_Scancode scancode;
    const char* name;
};
constexpr KeyName keyNames[] = {
    {SDL_SCANCODE_LEFT, "left"},
    {SDL_SCANCODE_RIGHT, "right"},
    {SDL_SCANCODE_UP, "up"},
    {SDL_SCANCODE_DOWN, "down"},
    {SDL_SCANCODE_SPACE, "space"},
    {SDL_SCANCODE_ESCAPE, "escape"},
    {SDL_SCANCODE_RETURN, "return"},
    {SDL_SCANCODE_KP_ENTER, "return"},
    {SDL_SCANCODE_BACKSPACE, "backspace"},
    {SDL_SCANCODE_TAB, "tab"},
    {SDL_SCANCODE_LSHIFT, "shift"},
    {SDL_SCANCODE_RSHIFT, "shift"},
    {SDL_SCANCODE_LCTRL, "ctrl"},
    {SDL_SCANCODE_RCTRL, "ctrl"},
    {SDL_SCANCODE_LALT, "alt"},
    {SDL_SCANCODE_RALT, "alt"},
    {SDL_SCANCODE_DELETE, "delete"},
    {SDL_SCANCODE_INSERT, "insert"},
    {SDL_SCANCODE_HOME, "home"},
    {SDL_SCANCODE_END, "end"},
    {SDL_SCANCODE_PAGEUP, "pageup"},
    {SDL_SCANCODE_PAGEDOWN, "pagedown"},
    {SDL_SCANCODE_MINUS, "minus"},
    {SDL_SCANCODE_EQUALS, "equals"},
    {SDL_SCANCODE_COMMA, "comma"},
    {SDL_SCANCODE_PERIOD, "period"},
    {SDL_SCANCODE_SLASH, "slash"},
    {SDL_SCANCODE_AC_BACK, "escape"}, // a phone's back button
};

std::string keyName(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return std::string(1, char('a' + (sc - SDL_SCANCODE_A)));
    // SDL orders the digit row 1..9 then 0.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return std::string(1, char('1' + (sc - SDL_SCANCODE_1)));
    if (sc == SDL_SCANCODE_0) return "0";
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9)
        return "keypad" + std::string(1, char('1' + (sc - SDL_SCANCODE_KP_1)));
    if (sc == SDL_SCANCODE_KP_0) return "keypad0";
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return "f" + std::to_string(1 + (sc - SDL_SCANCODE_F1));
    for (const KeyName& k : keyNames)
        if (k.scancode == sc) return k.name;
    return {};
}

MouseButton mouseButton(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return MouseButton::left;
    case SDL_BUTTON_RIGHT:
        return MouseButton::right;
    case SDL_BUTTON_MIDDLE:
        return MouseButton::middle;
    default:
        return MouseButton::none;
    }
}

bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// Starts video on `driver` just long enough to open a hidden window.
bool probeDriver(const char* driver) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
    bool ok = false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        if (SDL_Window* w = SDL_CreateWindow("probe", 0, 0, 1, 1, SDL_WINDOW_HIDDEN)) {
            ok = true;
            SDL_DestroyWindow(w);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    return ok;
}

} // namespace

Window::Window() : state_(std::make_unique<State>()) {}

Window::~Window() {
    for (SDL_GameController* pad : state_->pads) SDL_GameControllerClose(pad);
    if (state_->controllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (state_->context) SDL_GL_DeleteContext(state_->context);
    if (state_->window) SDL_DestroyWindow(state_->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    windowOpen = false;
}

bool Window::displayAvailable() {
    static const bool available = [] {
#ifdef __EMSCRIPTEN__
        return true; // a page always has its canvas
#endif
        // Without these SDL would still try X and print its own complaints: decide before touching it.
        bool x11 = envSet("DISPLAY");
        bool wayland = envSet("WAYLAND_DISPLAY");
        if (!x11 && !wayland) return false;
        if (SDL_WasInit(SDL_INIT_VIDEO)) {
            std::string_view current = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
            return current == "x11" || current == "wayland";
        }
        return (wayland && probeDriver("wayland")) || (x11 && probeDriver("x11"));
    }();
    return available;
}

double Window::now() {
    return Clock::now();
}

std::unique_ptr<Window> Window::open(const WindowSettings& settings) {
    assert(!windowOpen && "Window::open: one window at a time; destroy the old one first");
    const bool userChoseDriver = envSet("SDL_VIDEODRIVER");
    if (settings.offscreen) {
        // SDL reads the variable when video starts; overriding a user's choice is the point here.
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    } else if (!userChoseDriver) {
#if defined(__linux__) && !defined(__ANDROID__)
        // A Linux desktop names its display in the environment. Without one SDL would try every
        // driver (libwayland printing its own complaint) and end on one that shows nothing.
        if (!envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY")) {
            Log::error(noDisplay);
            return nullptr;
        }
        // SDL tries wayland before x11: go straight to the one the session has.
        if (!envSet("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
#endif
    }
    // A touch is reported as a touch only; the input layer decides whether it also acts as a mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!started) {
        Log::error(std::string("platform: cannot start video: ") + SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    windowOpen = true; // from here the destructor balances the video start
    State& s = *w->state_;
    s.driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    s.offscreen = s.driver == "offscreen";
    if ((s.offscreen || s.driver == "dummy") && !settings.offscreen && !userChoseDriver) {
        // With no display SDL falls back to drivers that show nothing: a window nobody can see is
        // not what was asked for. The caller decides whether to go offscreen instead.
        Log::error(noDisplay);
        return nullptr;
    }

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Multisampling is asked for first; a driver without it gets a second try without.
    auto attempt = [&](int samples) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 1 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 1 ? samples : 0);
        s.window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    settings.width, settings.height, flags);
        if (s.window) s.context = SDL_GL_CreateContext(s.window);
        if (s.context) return true;
        if (s.window) SDL_DestroyWindow(s.window);
        s.window = nullptr;
        return false;
    };
    bool made = attempt(settings.multisamples) || (settings.multisamples > 1 && attempt(0));
    if (!made) {
        Log::error("platform: cannot open a " + std::to_string(settings.width) + "x" +
                   std::to_string(settings.height) +
                   " window with an OpenGL ES 3.0 context on video driver \"" + s.driver +
                   "\": " + SDL_GetError());
        return nullptr;
    }
    int samples = 0;
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples);
    s.multisamples = samples > 1 ? samples : 0;
    SDL_GL_MakeCurrent(s.window, s.context);
    // A pad is welcome but not needed: without the subsystem the game plays by touch and keys. Pads
    // already plugged in arrive as "added" events like later ones.
    s.controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (settings.vsync && !s.offscreen) {
        // Adaptive vsync first (a late frame tears instead of waiting a whole refresh), then plain.
        s.vsync = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    } else {
        // The offscreen driver accepts a swap interval but has no display to wait for.
        SDL_GL_SetSwapInterval(0);
    }
    return w;
}

PixelSize Window::size() const {
    PixelSize p;
    SDL_GetWindowSize(state_->window, &p.width, &p.height);
    return p;
}

PixelSize Window::drawableSize() const {
    PixelSize p;
    SDL_GL_GetDrawableSize(state_->window, &p.width, &p.height);
    return p;
}

bool Window::vsync() const {
    return state_->vsync;
}
void Window::setIcon(int width, int height, const std::uint8_t* rgba) {
    // SDL only reads the pixels (SDL_SetWindowIcon copies them), so the const is kept in fact.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba), width, height, 32,
                                                           width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) {
        Log::error(std::string("platform: cannot make the window's icon: ") + SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(state_->window, icon);
    SDL_FreeSurface(icon);
}

bool Window::offscreen() const {
    return state_->offscreen;
}
int Window::multisamples() const {
    return state_->multisamples;
}
const std::string& Window::videoDriver() const {
    return state_->driver;
}
Window::GlLoader Window::glLoader() const {
    return &SDL_GL_GetProcAddress;
}
void Window::swap() {
    SDL_GL_SwapWindow(state_->window);
}

bool Window::pollEvent(PlatformEvent& out) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        out = PlatformEvent{};
        PixelSize win = size();
        auto pointerAt = [&](float x, float y) {
            out.position = {x, y};
            out.normalized = {win.width > 0 ? x / float(win.width) : 0.0f,
                              win.height > 0 ? y / float(win.height) : 0.0f};
        };
        auto touchAt = [&](float nx, float ny) {
            out.normalized = {nx, ny};
            out.position = {nx * float(win.width), ny * float(win.height)};
        };
        switch (e.type) {
        case SDL_QUIT:
            out.kind = PlatformEventKind::quit;
            return true;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                out.kind = PlatformEventKind::resized;
                PixelSize d = drawableSize();
                out.width = d.width;
                out.height = d.height;
                return true;
            }
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                out.kind = PlatformEventKind::focusLost;
                return true;
            }
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                out.kind = PlatformEventKind::focusGained;
                return true;
            }
            // A browser's hidden tab arrives as a hidden window, a desktop's minimise as both.
            if (e.window.event == SDL_WINDOWEVENT_HIDDEN || e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                out.kind = PlatformEventKind::background;
                return true;
            }
            if (e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED) {
                out.kind = PlatformEventKind::foreground;
                return true;
            }
            break;
        // A phone's system may suspend the process soon after these: they are read here, at the next
        // poll, which a phone backend would move into an event watch of its own.
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            out.kind = PlatformEventKind::background;
            return true;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND:
            out.kind = PlatformEventKind::foreground;
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) break; // a touch already reported as one
            out.kind =
                e.type == SDL_MOUSEBUTTONDOWN ? PlatformEventKind::mouseDown : PlatformEventKind::mouseUp;
            out.button = mouseButton(e.button.button);
            if (out.button == MouseButton::none) break;
            pointerAt(float(e.button.x), float(e.button.y));
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            out.kind = PlatformEventKind::mouseMove;
            pointerAt(float(e.motion.x), float(e.motion.y));
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            out.kind = e.type == SDL_FINGERDOWN ? PlatformEventKind::touchDown
                       : e.type == SDL_FINGERUP ? PlatformEventKind::touchUp
                                                : PlatformEventKind::touchMove;
            out.fingerId = std::int64_t(e.tfinger.fingerId);
            touchAt(e.tfinger.x, e.tfinger.y);
            return true;
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_IsGameController(e.cdevice.which))
                if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                    auto& pads = state_->pads;
                    // Opening one already open hands back the same pad with one more reference.
                    if (std::find(pads.begin(), pads.end(), pad) == pads.end())
                        pads.push_back(pad);
                    else
                        SDL_GameControllerClose(pad);
                }
            break;
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto& pads = state_->pads;
            SDL_GameController* gone = SDL_GameControllerFromInstanceID(e.cdevice.which);
            if (!gone || std::find(pads.begin(), pads.end(), gone) == pads.end()) break;
            pads.erase(std::find(pads.begin(), pads.end(), gone));
            SDL_GameControllerClose(gone);
            out.kind = PlatformEventKind::padRemoved;
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const char* name =
                SDL_GameControllerGetStringForButton(SDL_GameControllerButton(e.cbutton.button));
            if (!name) break;
            out.kind =
                e.type == SDL_CONTROLLERBUTTONDOWN ? PlatformEventKind::padDown : PlatformEventKind::padUp;
            out.key = name;
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const char* name = SDL_GameControllerGetStringForAxis(SDL_GameControllerAxis(e.caxis.axis));
            if (!name) break;
            out.kind = PlatformEventKind::padAxis;
            out.key = name;
            // -32768..32767 (triggers 0..32767): the low end one step past -1.
            out.value = std::max(-1.0f, float(e.caxis.value) / 32767.0f);
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            out.key = keyName(e.key.keysym.scancode);
            if (out.key.empty()) break;
            out.kind = e.type == SDL_KEYDOWN ? PlatformEventKind::keyDown : PlatformEventKind::keyUp;
            out.repeat = e.key.repeat != 0;
            return true;
        default:
            break;
        }
    }
    return false;
}

// --- platform services -------------------------------------------------------------------------

namespace {

#if defined(__linux__) && !defined(__ANDROID__)
// Sets or clears one environment variable for the lifetime of the guard, then puts back what was there.
class EnvGuard {
public:
    EnvGuard(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvGuard() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

bool absolute(const char* path) {
    return path && path[0] == '/';
}

std::string passwordHome() {
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found &&
        absolute(found->pw_dir))
        return found->pw_dir;
    return {};
}
#endif

constexpr const char* appName = "village";

} // namespace

std::string userDataDirectory() {
    char* found = nullptr;
    {
#if defined(__linux__) && !defined(__ANDROID__)
        // SDL takes any XDG_DATA_HOME that is set, and knows no home but $HOME. The XDG rule ignores
        // an empty or relative value, and a stripped environment still has a home in the password
        // database: both are settled in the environment for the one call, so that the store is found
        // where earlier versions kept it. The caller resolves this before any worker thread starts.
        const char* xdg = std::getenv("XDG_DATA_HOME");
        std::optional<EnvGuard> ignoredXdg;
        if (xdg && !absolute(xdg)) ignoredXdg.emplace("XDG_DATA_HOME", nullptr);
        std::optional<EnvGuard> home;
        std::string fromPasswords;
        if (!absolute(xdg) && !absolute(std::getenv("HOME")) && !(fromPasswords = passwordHome()).empty())
            home.emplace("HOME", fromPasswords.c_str());
#endif
        // No organisation: the directory is the application's name alone, as it always was.
        found = SDL_GetPrefPath("", appName);
    }
    if (found) {
        std::string dir = found;
        SDL_free(found);
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        return dir;
    }
    Log::warning(std::string("platform: no data directory is known (") + SDL_GetError() +
                 "); keeping the game's data under the current directory");
    std::string local = std::string("./") + appName;
    std::error_code ec;
    std::filesystem::create_directories(local, ec);
    return local;
}

bool openInBrowser(const std::string& address, std::string& error) {
    // SDL's child (the desktop's opener) would otherwise inherit every descriptor a library of the
    // game left open without close-on-exec: the log, the store, the analytics file.
    markCloseOnExec();
    if (SDL_OpenURL(address.c_str()) == 0) return true;
    error = SDL_GetError();
    return false;
}

bool assetExists(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return false;
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) return false;
    SDL_RWclose(file);
    return true;
}

AssetRead readAssetFile(const std::string& path, std::string& bytes, std::string* why, size_t limit) {
    bytes.clear();
    auto fail = [&](AssetRead result, std::string reason) {
        bytes.clear();
        if (why) *why = std::move(reason);
        return result;
    };
    // A directory opens as a stream on some systems and then reads as nothing: it is no asset.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return fail(AssetRead::missing, "a directory is in its place");
    // SDL's own message only says the file did not open; the system's reason, where there is one, says
    // why (a file system without errno, a phone's package, leaves SDL's).
    errno = 0;
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) {
        const int err = errno;
        if (err == 0) return fail(AssetRead::missing, SDL_GetError());
        return fail(err == ENOENT || err == ENOTDIR ? AssetRead::missing : AssetRead::unreadable,
                    std::strerror(err));
    }
    // The size is a hint for one allocation; the reads go on until the stream ends, so a stream that
    // cannot tell its size (or tells it wrong) still reads whole.
    const Sint64 size = SDL_RWsize(file);
    if (size > 0 && static_cast<Uint64>(size) > limit) {
        SDL_RWclose(file);
        return fail(AssetRead::tooLarge,
                    std::to_string(size) + " bytes, over the limit of " + BoundedFile::sizeName(limit));
    }
    // One byte past the limit is enough to know that a stream is too long.
    const size_t cap = limit == SIZE_MAX ? limit : limit + 1;
    if (size > 0) bytes.reserve(static_cast<size_t>(size));
    char chunk[1 << 16];
    while (bytes.size() < cap) {
        SDL_ClearError();
        const size_t got = SDL_RWread(file, chunk, 1, std::min(sizeof chunk, cap - bytes.size()));
        if (got == 0) {
            const char* error = SDL_GetError();
            if (error && *error) {
                std::string reason = error;
                SDL_RWclose(file);
                return fail(AssetRead::unreadable, reason);
            }
            break;
        }
        bytes.append(chunk, got);
    }
    if (bytes.size() > limit) {
        SDL_RWclose(file);
        std::string().swap(bytes);
        return fail(AssetRead::tooLarge, "more than the limit of " + BoundedFile::sizeName(limit));
    }
    if (SDL_RWclose(file) != 0) return fail(AssetRead::unreadable, SDL_GetError());
    return AssetRead::ok;
}

} // namespace engine
