// engine/ui/Image.cpp — the image's scene-data fields.
#include "engine/ui/Image.hpp"

#include "engine/data/Reflector.hpp"

namespace engine {

void Image::reflect(Reflector<Image>& r) {
    // `color` is inherited, so &Graphic::color has the type Color Graphic::*; the cast makes it a
    // member pointer of Image, like the other fields here. The names are keys in scene data, so
    // renaming one breaks existing scenes.
    r.field("sprite", &Image::sprite)
        .field("color", static_cast<Color Image::*>(&Graphic::color))
        .field("fillAmount", &Image::fillAmount)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise)
        .field("raycastTarget", &Image::raycastTarget)
        .field("preserveAspect", &Image::preserveAspect)
        .field("cornerRadius", &Image::cornerRadius)
        .field("stretchable", &Image::stretchable)
        .field("material", &Image::material);
}

} // namespace engine
