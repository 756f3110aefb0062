// engine/ui/Canvas.hpp — the root of a UI layer: its subtree is laid out, drawn and hit in one sort order.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/math/Vec2.hpp"
#include "engine/ui/UiRegistration.hpp"

namespace engine {

template <class T>
class Reflector;

// A root canvas (no Canvas above it) covers the window's safe area, the 1920 x 1080 reference fitted
// into it with its aspect kept and the rest shared out by anchors (see Screen). Root canvases draw, and are
// hit, in ascending `sortOrder` (higher on top; equal orders in creation order, which is scene order for
// loaded ones), and inside a canvas in hierarchy order (later siblings above earlier ones, children above
// their parent). A canvas below another one is part of that one's hierarchy order (its sortOrder has no
// effect); disabling its component hides its subtree.
class Canvas : public Component {
public:
    int sortOrder = 0;

    static void reflect(Reflector<Canvas>& r);

    // Window pixels per reference pixel (equal on both axes).
    Vec2 scaleFactor() const;
    // No Canvas component (enabled or not) on any ancestor.
    bool isRoot() const;

    ~Canvas() override;

protected:
    void onEnabled() override;
    void onDisabled() override;

private:
    friend class UiSystem;
    UiRegistration registration_;
};

} // namespace engine
