// tests/game/content/LegibilityTest.cpp — every text of every state of the content reads on an opaque
// backing at 4.5 : 1 or more, and no sprite is drawn out of its own proportions unless it is marked
// stretchable; on a 16:9, a phone-wide and a 4:3 screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/Runtime.hpp"
#include "engine/input/Screen.hpp"
#include "engine/render/Picture.hpp"
#include "engine/render/SpriteCatalog.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiDrawItem.hpp"
#include "engine/ui/UiSystem.hpp"
#include "tests/game/content/ContentRun.hpp"
#include "tests/game/content/ContentStates.hpp"

namespace {

using content_test::pathOf;
using engine::Color;
using engine::Rect;
using engine::UiDrawItem;

// WCAG 2 relative luminance of an sRGB colour, and the contrast ratio of two luminances.
double channel(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double luminance(Color c) {
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}
double contrast(Color a, Color b) {
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
Color over(Color top, Color below) { // source-over, `below` opaque
    return {top.r * top.a + below.r * (1 - top.a), top.g * top.a + below.g * (1 - top.a),
            top.b * top.a + below.b * (1 - top.a), 1.0f};
}

std::size_t characters(const std::string& utf8) {
    return std::size_t(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Where the letters of a label are, near enough: its rectangle narrowed to the width its characters
// take (six tenths of the size each, the font's average advance) and the height of its lines, placed
// by its alignment. A backing must hold that box, not the label's whole rectangle, which is often
// drawn wider than the plate behind it.
Rect inkOf(const UiDrawItem& text) {
    const Rect& r = text.rect;
    float width = 0.6f * text.fontSize * float(characters(text.text));
    int lines = 1 + int(std::count(text.text.begin(), text.text.end(), '\n'));
    if (text.wrap && width > r.width) lines = std::max(lines, int(std::ceil(width / r.width)));
    width = std::min(width, r.width);
    float height = std::min(r.height, text.fontSize * (lines > 1 ? 1.2f * float(lines) : 1.0f));
    int column = engine::textAlignmentColumn(text.alignment), row = engine::textAlignmentRow(text.alignment);
    float x = r.x + (r.width - width) * 0.5f * float(column);
    float y = r.y + (r.height - height) * 0.5f * float(row);
    return {x, y, width, height};
}

bool holds(const Rect& outer, const Rect& inner) {
    const float slack = 2.0f; // reference pixels of rounding in the layout
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.x + inner.width <= outer.x + outer.width + slack &&
           inner.y + inner.height <= outer.y + outer.height + slack;
}

std::string describe(Color c) {
    char text[32];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", int(std::lround(c.r * 255)),
                  int(std::lround(c.g * 255)), int(std::lround(c.b * 255)));
    return text;
}

// The sprites' pixels, read once each, and what part of one lies under a box.
class Sprites {
public:
    Sprites() : catalog_(VILLAGE_SOURCE_ASSETS) {}

    const engine::SpriteInfo& info(const std::string& name) { return catalog_.resolve(name); }

    // The mean colour (its alpha the mean coverage) of the sprite drawn as `image` under `box`.
    Color under(const UiDrawItem& image, const Rect& box) {
        const engine::SpriteInfo& s = info(image.sprite);
        const engine::Picture* picture = load(s.imagePath);
        if (!s.found || !picture) return {0, 0, 0, 0};
        auto toSprite = [&](float at, float origin, float size, int region) {
            return std::clamp((at - origin) / size * float(region), 0.0f, float(region));
        };
        int x0 = s.x + int(toSprite(box.x, image.rect.x, image.rect.width, s.width));
        int x1 = s.x + int(std::ceil(toSprite(box.x + box.width, image.rect.x, image.rect.width, s.width)));
        int y0 = s.y + int(toSprite(box.y, image.rect.y, image.rect.height, s.height));
        int y1 =
            s.y + int(std::ceil(toSprite(box.y + box.height, image.rect.y, image.rect.height, s.height)));
        double r = 0, g = 0, b = 0, a = 0;
        int n = 0;
        for (int y = y0; y < std::max(y1, y0 + 1) && y < picture->height; ++y)
            for (int x = x0; x < std::max(x1, x0 + 1) && x < picture->width; ++x, ++n) {
                const std::uint8_t* p = picture->at(x, y);
                double alpha = p[3] / 255.0;
                r += p[0] / 255.0 * alpha, g += p[1] / 255.0 * alpha, b += p[2] / 255.0 * alpha, a += alpha;
            }
        if (n == 0 || a <= 0) return {0, 0, 0, 0};
        return {float(r / a) * image.color.r, float(g / a) * image.color.g, float(b / a) * image.color.b,
                float(a / n) * image.color.a};
    }

private:
    const engine::Picture* load(const std::string& path) {
        auto it = pictures_.find(path);
        if (it == pictures_.end()) it = pictures_.emplace(path, engine::Picture::loadPng(path)).first;
        return it->second ? &*it->second : nullptr;
    }

    engine::SpriteCatalog catalog_;
    std::map<std::string, std::optional<engine::Picture>> pictures_;
};

// What shows under a text's letters: the images drawn before it whose rectangles hold its box, from the
// topmost down to the first opaque one, composited. Nothing opaque under it: the 3D view shows through.
std::optional<Color> backingOf(const std::vector<UiDrawItem>& items, std::size_t text, const Rect& box,
                               Sprites& sprites) {
    std::vector<Color> stack; // topmost first
    for (std::size_t i = text; i-- > 0;) {
        const UiDrawItem& item = items[i];
        if (item.kind != UiDrawItem::Kind::Image || !holds(item.rect, box)) continue;
        if (item.fillMethod != engine::FillMethod::None && item.fillAmount < 1.0f) continue;
        Color c = item.sprite.empty() ? item.color : sprites.under(item, box);
        if (c.a <= 0.0f) continue;
        stack.push_back(c);
        if (c.a >= 0.99f) {
            Color shown = c;
            shown.a = 1.0f;
            for (auto it = stack.rbegin() + 1; it != stack.rend(); ++it) shown = over(*it, shown);
            return shown;
        }
    }
    return std::nullopt;
}

// How far a sprite may be drawn from its own proportions and still read undistorted: three per cent,
// less than a rounded corner shows (a 480 x 140 button drawn from a 420 x 120 sprite).
constexpr double kShapeSlack = 0.03;

// The label of a button that cannot be pressed now (NEXT before a level is picked): its dimmed look
// says so, and legibility rules leave inactive controls out.
bool onInactiveControl(village::Runtime& runtime, const engine::Component& text) {
    for (const engine::Object* o = &text.object(); o; o = o->parent())
        if (const auto* b = o->getComponent<engine::Button>()) return !runtime.ui().isPressable(*b);
    return false;
}

struct ScreenSize {
    int width, height;
    const char* name;
};
const ScreenSize kScreens[] = {
    {1920, 1080, "1920 x 1080"}, {2400, 1080, "2400 x 1080"}, {1440, 1080, "1440 x 1080"}};

// Everything illegible or stretched in the state as reached, one line each.
std::vector<std::string> faults(village::Runtime& runtime, Sprites& sprites) {
    std::vector<std::string> out;
    std::vector<UiDrawItem> items;
    char line[512];
    for (const ScreenSize& screen : kScreens) {
        engine::Screen::setSize(screen.width, screen.height);
        runtime.ui().buildDrawList(items);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const UiDrawItem& item = items[i];
            if (!item.source) continue; // the platform's own ad views
            const std::string where = std::string(screen.name) + ": " + pathOf(item.source->object());
            if (item.kind == UiDrawItem::Kind::Text) {
                if (item.text.empty() || item.color.a <= 0.0f || onInactiveControl(runtime, *item.source))
                    continue;
                Rect box = inkOf(item);
                std::optional<Color> backing = backingOf(items, i, box, sprites);
                if (!backing) {
                    out.push_back(where + " \"" + item.text + "\": nothing opaque holds its letters");
                    continue;
                }
                Color ink = over(item.color, *backing);
                double ratio = contrast(ink, *backing);
                if (ratio < 4.5) {
                    std::snprintf(line, sizeof line, " \"%s\": %s on %s, %.2f : 1", item.text.c_str(),
                                  describe(ink).c_str(), describe(*backing).c_str(), ratio);
                    out.push_back(where + line);
                }
            } else if (!item.sprite.empty() && !item.preserveAspect) {
                const auto* image = dynamic_cast<const engine::Image*>(item.source);
                const engine::SpriteInfo& s = sprites.info(item.sprite);
                if (!image || image->stretchable || !s.found || s.width <= 0 || s.height <= 0) continue;
                double sx = item.rect.width / s.width, sy = item.rect.height / s.height;
                if (std::abs(sx / sy - 1.0) > kShapeSlack) {
                    std::snprintf(
                        line, sizeof line, " (%s, %d x %d) is drawn %.0f x %.0f: %.3f across, %.3f down",
                        item.sprite.c_str(), s.width, s.height, item.rect.width, item.rect.height, sx, sy);
                    out.push_back(where + line);
                }
            }
        }
    }
    engine::Screen::reset();
    return out;
}

// Beyond the states in which a control can be pressed: the toasts that a purchase shows for a while.
// They run one after another on one store, so each buys an entry that the ones before left locked.
std::vector<content_test::State> toasts() {
    using content_test::Player;
    auto rich = [](Player& p) { p.setPref("coins", 50000); };
    return {
        {"PlayerSelection",
         "rider bought",
         {},
         {},
         [rich](Player& p) {
             rich(p);
             content_test::toGarageTab(p, 0);
             p.press("PlayerSelectionScript", "NextFunction");
             p.press("PlayerSelectionScript", "BuyPlayer");
         }},
        {"PlayerSelection",
         "bike bought",
         {},
         {},
         [rich](Player& p) {
             rich(p);
             content_test::toGarageTab(p, 1);
             p.press("BikeSelectionScript", "NextFunction"); // riders and bikes share their ownership
             p.press("BikeSelectionScript", "NextFunction"); // keys: the rider bought entry 1
             p.press("BikeSelectionScript", "BuyPlayer");
         }},
        {"PlayerSelection",
         "character bought",
         {},
         {},
         [rich](Player& p) {
             rich(p);
             content_test::toCharacterPurchase(p);
             p.press("CharacterSelection", "BuyPlayer");
         }},
        {"PlayerSelection",
         "tractor skin bought",
         {},
         {},
         [rich](Player& p) {
             rich(p);
             content_test::toGarageTab(p, 3);
             p.press("TractorSelection", "Next");
             p.press("TractorSelection", "BuyFunction");
         }},
    };
}

} // namespace

TEST(Legibility, EveryTextReadsOnAnOpaqueBackingAndNoSpriteIsStretchedUnlessMarked) {
    content_test::ScratchStore store("legibility");
    village::Runtime runtime(content_test::contentConfig(store));
    ASSERT_TRUE(runtime.boot());
    Sprites sprites;
    std::vector<content_test::State> all = content_test::states();
    for (content_test::State& toast : toasts()) all.push_back(std::move(toast));
    for (const content_test::State& state : all) {
        SCOPED_TRACE(state.scene + ", " + state.name);
        runtime.restart();
        content_test::Player player(runtime);
        state.reach(player);
        if (!player.ok()) {
            ADD_FAILURE() << "not reached: " << player.error();
            continue;
        }
        std::string report;
        for (const std::string& panel : state.panels)
            if (engine::Object* o = runtime.world().findPath(panel); !o || !o->activeInHierarchy())
                report += "\n  the panel " + panel + " is not up";
        for (const std::string& line : faults(runtime, sprites)) report += "\n  " + line;
        EXPECT_TRUE(report.empty()) << report;
    }
    runtime.shutdown();
}
