// engine/ui/Image.hpp — a sprite (or a plain colour) in a UI rectangle, optionally filled in part.
#pragma once
#include "engine/data/AssetRef.hpp"
#include "engine/ui/FillMethod.hpp"
#include "engine/ui/Graphic.hpp"

namespace engine {

template <class T>
class Reflector;

// An image with no sprite draws its rectangle in `color` (with rounded corners when cornerRadius is
// above zero: rounded panels). It takes touches unless raycastTarget is false, even where it is fully
// transparent: a transparent full-screen image is how a panel blocks what is behind it, and a fader
// that must not block sets raycastTarget false.
class Image : public Graphic {
public:
    SpriteAsset sprite;
    float fillAmount = 1.0f; // 0..1, used when fillMethod is not None (clamped when drawn)
    FillMethod fillMethod = FillMethod::None;
    int fillOrigin = 0;        // see FillOrigin: horizontal left/right, vertical bottom/top, radial b/r/t/l
    bool fillClockwise = true; // Radial360
    bool raycastTarget = true;
    bool preserveAspect = false; // fit the sprite inside the rectangle instead of stretching it
    float cornerRadius = 0.0f;   // reference pixels
    // The layout keeps one scale on both axes, so a sprite keeps its shape wherever its rectangle has
    // the sprite's own proportions. An image whose rectangle may take any shape is marked here: a
    // nine-slice panel, a bar, a full-screen fader, a background that must fill a 4:3 screen. Nothing
    // draws differently for it; the content tests hold every unmarked sprite to its own proportions.
    bool stretchable = false;
    // Optional: a shared material drawn instead of the sprite: its main texture at its offset and
    // scale, times its colour and the image's. A script moving the material's texture offset moves
    // it on every image that uses it. A material without a texture tints the sprite instead.
    MaterialAsset material;

    static void reflect(Reflector<Image>& r);

    bool takesTouches() const override { return raycastTarget; }
};

} // namespace engine
