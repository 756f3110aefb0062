// bench/window/TrivialGl.cpp — the baseline of the windowed start-up and memory figures: the least an
// SDL + OpenGL ES 3 program does to show frames (a window, a context like the game's, a clear and a
// swap each frame), so that the game is compared with what any program on this machine pays.
// Usage: bench_trivial_gl [FRAMES] [WIDTHxHEIGHT] (default 300 frames at 1280x720). A probe preloaded
// in front of the swap times the first frame, as for the game.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace {

using ClearColor = void (*)(float, float, float, float);
using Clear = void (*)(unsigned);
using Finish = void (*)();
constexpr unsigned kColorAndDepth = 0x00004000 | 0x00000100; // GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 300;
    int width = 1280, height = 720;
    if (argc > 2 && std::sscanf(argv[2], "%dx%d", &width, &height) != 2) {
        std::fprintf(stderr, "bench_trivial_gl: the size is WIDTHxHEIGHT, not %s\n", argv[2]);
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bench_trivial_gl: SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    // The game's context on the software rasteriser: ES 3.0, double buffered, 24-bit depth, 8-bit
    // stencil, no multisampling.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow("trivial", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "bench_trivial_gl: no GL ES 3 window: %s\n", SDL_GetError());
        return 1;
    }
    auto clearColor = reinterpret_cast<ClearColor>(SDL_GL_GetProcAddress("glClearColor"));
    auto clear = reinterpret_cast<Clear>(SDL_GL_GetProcAddress("glClear"));
    auto finish = reinterpret_cast<Finish>(SDL_GL_GetProcAddress("glFinish"));
    if (!clearColor || !clear || !finish) {
        std::fprintf(stderr, "bench_trivial_gl: the GL has no glClear\n");
        return 1;
    }
    for (int i = 0; i < frames; ++i) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        clearColor(0.2f, 0.4f, static_cast<float>(i % 60) / 60.0f, 1.0f);
        clear(kColorAndDepth);
        finish(); // drawn before the swap, as the game's frames are measured
        SDL_GL_SwapWindow(window);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
