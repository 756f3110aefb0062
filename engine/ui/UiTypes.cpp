// engine/ui/UiTypes.cpp — UI component registration, with the RectTransform "anchor" shorthand.
#include "engine/ui/UiTypes.hpp"

#include "engine/data/TypeRegistry.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"

namespace engine {

namespace {
// "anchor": [x, y] sets both anchors; read back, it is anchorMin. A member pointer cannot express a
// field that writes two members, so the field is built by hand with the same value conversions.
FieldInfo anchorShorthand() {
    FieldInfo f;
    f.name = "anchor";
    f.type = ValueTraits<Vec2>::desc();
    f.get = [](const void* owner) {
        auto* rt = static_cast<const RectTransform*>(static_cast<const Component*>(owner));
        return ValueTraits<Vec2>::to(rt->anchorMin);
    };
    f.set = [](void* owner, const Value& value, std::string& error) {
        Vec2 anchor;
        if (!ValueTraits<Vec2>::from(anchor, value, error)) return false;
        static_cast<RectTransform*>(static_cast<Component*>(owner))->setAnchor(anchor);
        return true;
    };
    return f;
}
} // namespace

void registerUiTypes() {
    const ComponentType& rect = TypeRegistry::add<RectTransform>("RectTransform");
    // The registry hands out const types; it owns them as mutable objects, so adding the hand-built
    // field here is well defined. Registering again rebuilds the type, so it is never added twice.
    const_cast<ComponentType&>(rect).fields.push_back(anchorShorthand());
    TypeRegistry::add<Canvas>("Canvas");
    TypeRegistry::add<TextLabel>("Text");
    TypeRegistry::add<Image>("Image");
    TypeRegistry::add<Button>("Button");
}

} // namespace engine
