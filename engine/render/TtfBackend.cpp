// engine/render/TtfBackend.cpp — Fonts on SDL2_ttf. SDL_ttf appears in this file only.
#include "engine/core/Log.hpp"
#include "engine/platform/AssetFile.hpp"
#include "engine/render/Fonts.hpp"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace engine {

struct Fonts::State {
    std::string paths[2];
    // The whole file of each weight, read at its first face: every face of the weight reads from it,
    // so it stays, unchanged, until the faces are closed.
    std::string files[2];
    bool fileRead[2] = {false, false};
    bool reported[2] = {false, false};
    bool ttfReady = false;
    std::map<std::pair<int, int>, TTF_Font*> open; // (weight, size) -> face; null: cannot open

    void report(int weight, const std::string& why) {
        if (reported[weight]) return;
        reported[weight] = true;
        Log::error("render: cannot open font \"" + paths[weight] + "\": " + why);
    }

    TTF_Font* openFace(int weight, int sizePx) {
        auto key = std::make_pair(weight, sizePx);
        auto it = open.find(key);
        if (it != open.end()) return it->second;
        TTF_Font* f = nullptr;
        if (ttfReady && !fileRead[weight]) {
            fileRead[weight] = true;
            std::string why;
            if (readAssetFile(paths[weight], files[weight], &why) != AssetRead::ok) report(weight, why);
        }
        if (ttfReady && !files[weight].empty()) {
            SDL_RWops* bytes = SDL_RWFromConstMem(files[weight].data(), int(files[weight].size()));
            f = bytes ? TTF_OpenFontRW(bytes, 1, sizePx) : nullptr; // the face closes the stream
            if (!f) report(weight, TTF_GetError());
        }
        if (f) TTF_SetFontKerning(f, 1);
        open[key] = f;
        return f;
    }

    TTF_Font* face(FontWeight weight, int sizePx) {
        TTF_Font* f = openFace(weight == FontWeight::bold ? 1 : 0, sizePx);
        // The regular face stays under its own key and the bold entry stays null, so no face is
        // held twice and the destructor closes each one once.
        if (!f && weight == FontWeight::bold) f = openFace(0, sizePx);
        return f;
    }
};

namespace {

// The code point the face will actually draw for `c`.
Uint32 drawable(TTF_Font* f, char32_t c) {
    if (TTF_GlyphIsProvided32(f, Uint32(c))) return Uint32(c);
    if (TTF_GlyphIsProvided32(f, 0xFFFD)) return 0xFFFD;
    return '?';
}

} // namespace

Fonts::Fonts(const std::string& folder) : Fonts(folder + "/" + regularFile, folder + "/" + boldFile) {}

Fonts::Fonts(std::string regularPath, std::string boldPath) : state_(std::make_unique<State>()) {
    state_->paths[0] = std::move(regularPath);
    state_->paths[1] = std::move(boldPath);
    // TTF_Init counts its callers, so every Fonts may init and quit on its own.
    state_->ttfReady = TTF_Init() == 0;
    if (!state_->ttfReady)
        Log::error(std::string("render: cannot start the font rasteriser: ") + TTF_GetError());
}

Fonts::~Fonts() {
    // Faces must be closed while SDL_ttf is still running, so this loop comes before TTF_Quit.
    for (auto& [key, f] : state_->open)
        if (f) TTF_CloseFont(f);
    if (state_->ttfReady) TTF_Quit();
}

int Fonts::pixelSize(float size) {
    if (!(size == size)) return minSize; // NaN
    // The inner clamp runs on the float, so a huge or infinite size is cut to the limits before
    // lround and the int cast could overflow. Within the limits 17.5 becomes 18.
    return std::clamp(int(std::lround(std::clamp(size, float(minSize), float(maxSize)))), minSize, maxSize);
}

bool Fonts::available(FontWeight weight, int sizePx) {
    return state_->face(weight, sizePx) != nullptr;
}

FontMetrics Fonts::metrics(FontWeight weight, int sizePx) {
    FontMetrics m;
    if (TTF_Font* f = state_->face(weight, sizePx)) {
        m.ascent = TTF_FontAscent(f);
        // SDL_ttf gives the descent as a negative offset below the baseline; it is stored here as
        // a positive distance.
        m.descent = -TTF_FontDescent(f);
        m.lineHeight = TTF_FontLineSkip(f);
    }
    return m;
}

int Fonts::advance(FontWeight weight, int sizePx, char32_t codepoint) {
    TTF_Font* f = state_->face(weight, sizePx);
    int minx, maxx, miny, maxy, adv = 0;
    if (!f || TTF_GlyphMetrics32(f, drawable(f, codepoint), &minx, &maxx, &miny, &maxy, &adv) != 0) return 0;
    return adv;
}

int Fonts::kerning(FontWeight weight, int sizePx, char32_t left, char32_t right) {
    TTF_Font* f = state_->face(weight, sizePx);
    if (!f) return 0;
    return TTF_GetFontKerningSizeGlyphs32(f, drawable(f, left), drawable(f, right));
}

GlyphBitmap Fonts::rasterize(FontWeight weight, int sizePx, char32_t codepoint) {
    GlyphBitmap g;
    TTF_Font* f = state_->face(weight, sizePx);
    if (!f) return g;
    Uint32 c = drawable(f, codepoint);
    int minx = 0, maxx, miny, maxy, adv;
    TTF_GlyphMetrics32(f, c, &minx, &maxx, &miny, &maxy, &adv);
    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(f, c, SDL_Color{255, 255, 255, 255});
    if (!rendered) return g; // a space: nothing to draw
    SDL_Surface* s = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (!s) return g;
    // The surface is one line tall with the line's top at row 0 (the baseline at the ascent), and the
    // pen starts right of any ink that reaches left of it.
    int penX = std::max(0, -minx);
    int ascent = TTF_FontAscent(f);
    SDL_LockSurface(s);
    auto alpha = [&](int x, int y) {
        const Uint32* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        return Uint8(row[x] >> 24);
    };
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (alpha(x, y)) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    if (x1 >= x0) {
        g.width = x1 - x0 + 1;
        g.height = y1 - y0 + 1;
        g.left = x0 - penX;
        g.top = y0 - ascent;
        g.coverage.resize(std::size_t(g.width) * std::size_t(g.height));
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                g.coverage[std::size_t(y) * std::size_t(g.width) + std::size_t(x)] = alpha(x0 + x, y0 + y);
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return g;
}

} // namespace engine
