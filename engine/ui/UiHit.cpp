// engine/ui/UiHit.cpp — readable descriptions of hits for error messages.
#include "engine/ui/UiHit.hpp"

#include "engine/core/Object.hpp"
#include "engine/ui/Button.hpp"

namespace engine {

namespace {
// Turns a hit into one line of text, naming the component's object and its path from the topmost
// ancestor.
std::string pathOf(const Object& object) {
    std::string path;
    // Walks upward and prepends each name: Play, then Menu, then Canvas gives "/Canvas/Menu/Play".
    for (const Object* o = &object; o; o = o->parent()) path = "/" + o->name() + path;
    return path;
}

std::string describeComponent(const char* kind, const Component& c) {
    return std::string(kind) + " \"" + c.object().name() + "\" (" + pathOf(c.object()) + ")";
}
} // namespace

std::string UiHit::describe() const {
    switch (kind) {
    case Kind::None:
        return "nothing";
    case Kind::Overlay:
        return "overlay \"" + overlayName + "\"";
    case Kind::Image:
        return describeComponent("image", *element);
    case Kind::Button: {
        std::string text = describeComponent("button", *button);
        if (!button->interactable) text += ", not interactable";
        // The image is named only when it sits on another object than the button; otherwise the
        // same path would appear twice.
        if (element && &element->object() != &button->object())
            text += " through " + describeComponent("image", *element);
        return text;
    }
    }
    return "nothing";
}

} // namespace engine
