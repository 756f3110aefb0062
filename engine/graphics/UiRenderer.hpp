// engine/graphics/UiRenderer.hpp — draws a world's UI (canvases, then overlays) with the renderer.
#pragma once
#include "engine/graphics/UiDrawPlan.hpp"
#include "engine/render/Renderer.hpp"

namespace engine {

class UiSystem;

// Each frame: the UI system's draw list, mapped to the drawable by UiDrawPlan, issued in order as 2D
// calls (which the renderer draws over the frame's 3D).
class UiRenderer {
public:
    explicit UiRenderer(Renderer& renderer);

    // Inside a frame begun on the renderer.
    void draw(UiSystem& ui);
    // Issues calls that were planned already.
    void issue(const std::vector<UiDrawCall>& calls);

private:
    Renderer& renderer_;
    UiDrawPlan plan_;
};

} // namespace engine
