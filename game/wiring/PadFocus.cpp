// game/wiring/PadFocus.cpp — the d-pad focus over a screen's buttons.
#include "game/wiring/PadFocus.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/UiSystem.hpp"

namespace {
bool inSubtree(const engine::Object& o, const engine::Object& root) {
    for (const engine::Object* p = &o; p; p = p->parent())
        if (p == &root) return true;
    return false;
}
} // namespace

void PadFocus::reflect(engine::Reflector<PadFocus>& r) {
    r.field("first", &PadFocus::first);
}

bool PadFocus::anyLive(const engine::World& world) {
    // Asked only when B goes down, so a walk of the scene costs nothing in a frame without it.
    return !world.findAll<PadFocus>().empty();
}

engine::Button* PadFocus::focused() const {
    return focus_.get();
}

void PadFocus::onDisabled() {
    focus(nullptr);
}

std::vector<engine::Button*> PadFocus::reachable(const engine::UiSystem& ui) const {
    std::vector<engine::Button*> out;
    for (engine::Button* b : ui.buttons()) {
        if (!inSubtree(b->object(), object()) || !ui.isPressable(*b)) continue;
        if (ui.topmostAt(ui.center(b->object())).button == b) out.push_back(b);
    }
    return out;
}

void PadFocus::focus(engine::Button* b) {
    if (engine::Button* old = focus_.get()) old->setFocused(false);
    focus_ = b;
    if (b) b->setFocused(true);
}

engine::Button* PadFocus::nearestToward(const std::vector<engine::Button*>& among, const engine::UiSystem& ui,
                                        engine::Vec2 from, engine::Vec2 direction,
                                        const engine::Button* skip) {
    // Only buttons within 60 degrees of the direction count (a press to the right never lands on
    // something mostly below); among them the distance along it, with the sideways offset weighing
    // more, so that the button straight ahead wins over a nearer one off to the side.
    engine::Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (engine::Button* b : among) {
        if (b == skip) continue;
        const engine::Vec2 d = ui.center(b->object()) - from;
        const float along = d.x * direction.x + d.y * direction.y;
        const float across = std::fabs(d.x * direction.y - d.y * direction.x);
        if (along <= 0.5f || across > 1.7f * along) continue;
        const float score = along + 3.0f * across;
        if (score < bestScore) {
            bestScore = score;
            best = b;
        }
    }
    return best;
}

void PadFocus::onUpdate() {
    const engine::Input* input = engine::Input::current();
    const engine::UiSystem* ui = engine::UiSystem::of(world());
    if (!input || !ui) return;
    struct Way {
        const char* button;
        engine::Vec2 direction; // reference pixels, y down
    };
    static constexpr Way ways[] = {
        {"dpup", {0, -1}}, {"dpdown", {0, 1}}, {"dpleft", {-1, 0}}, {"dpright", {1, 0}}};
    const Way* way = nullptr;
    for (const Way& w : ways)
        if (input->padButtonDown(w.button)) way = &w;
    const bool pressA = input->padButtonDown("a");

    if (!way && !pressA) {
        // Nothing asked of the pad: only drop a focus that a dialog or a screen change made unreachable.
        if (engine::Button* f = focus_.get()) {
            const std::vector<engine::Button*> now = reachable(*ui);
            if (std::find(now.begin(), now.end(), f) == now.end()) focus(nullptr);
        }
        return;
    }
    // One press, one helper: the first live one in scene order that reaches a button (a dialog's own
    // helper when the dialog covers the screen's).
    const std::vector<engine::Button*> candidates = reachable(*ui);
    for (const PadFocus* other : world().findAll<PadFocus>()) {
        if (other == this) break;
        if (!other->reachable(*ui).empty()) return;
    }
    if (candidates.empty()) return;
    engine::Button* current = focus_.get();
    if (current && std::find(candidates.begin(), candidates.end(), current) == candidates.end())
        current = nullptr;
    if (!current) {
        engine::Button* primary = first.get();
        if (primary && std::find(candidates.begin(), candidates.end(), primary) != candidates.end()) {
            focus(primary);
            if (pressA) primary->onClick.invoke();
            return;
        }
        // Reading order: the topmost row first, then the leftmost in it.
        engine::Button* topLeft = nullptr;
        for (engine::Button* b : candidates) {
            const engine::Vec2 c = ui->center(b->object());
            if (!topLeft) {
                topLeft = b;
                continue;
            }
            const engine::Vec2 t = ui->center(topLeft->object());
            if (c.y < t.y - 1.0f || (std::fabs(c.y - t.y) <= 1.0f && c.x < t.x)) topLeft = b;
        }
        focus(topLeft);
        return;
    }
    if (way) {
        if (engine::Button* next =
                nearestToward(candidates, *ui, ui->center(current->object()), way->direction, current))
            focus(next);
        return;
    }
    current->onClick.invoke();
}
