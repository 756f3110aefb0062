// app/scenario/ScenarioReferences.cpp — references resolved: a path or a type, then fields, items,
// parents and children.
#include "app/scenario/ScenarioReferences.hpp"

#include "app/Runtime.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/TypeRegistry.hpp"
#include "engine/graphics/Camera.hpp"

namespace village {

namespace {

// Steps into a field's or a list item's value: a reference moves to its object (and component), any
// other value becomes the result. False, with the error set, for an empty reference.
bool enter(Resolved& r, engine::Value v, const std::string& walked) {
    // Clear all three first, so that what one step leaves behind cannot mix with the next: the
    // result is a value, or an object with or without a component. v is a copy of its own, so it
    // outlives the reset even if it came out of r.value.
    r.value.reset();
    r.object = nullptr;
    r.component = nullptr;
    if (v.kind != engine::Value::Kind::Object && v.kind != engine::Value::Kind::Component) {
        r.value = std::move(v);
        return true;
    }
    // A component reference also gives its owner, so a later parent or child step has an object to
    // start from. An object reference leaves component null.
    engine::Component* c = v.kind == engine::Value::Kind::Component ? v.component.get() : nullptr;
    engine::Object* o = c ? &c->object() : v.object.get();
    if (!o) {
        r.error = walked + " is empty";
        return false;
    }
    r.object = o;
    r.component = c;
    return true;
}

} // namespace

// Builds the path from the object upwards, putting each parent in front: "/Button", then
// "/Panel/Button", up to the object without a parent.
std::string ScenarioReferences::pathOf(const engine::Object& o) {
    std::string path = "/" + o.name();
    for (const engine::Object* p = o.parent(); p; p = p->parent()) path = "/" + p->name() + path;
    return path;
}

// The components a field may be looked up on: just the one the reference has reached, or all those
// of the object, in the object's own order. Empty when the reference stands on a plain value.
std::vector<engine::Component*> ScenarioReferences::candidatesOf(const Resolved& r) {
    std::vector<engine::Component*> out;
    if (r.component)
        out.push_back(r.component);
    else if (r.object)
        for (auto& c : r.object->components()) out.push_back(c.get());
    return out;
}

// Finds the starting object or component and then applies the steps one by one. The first step
// that fails sets r.error and returns at once. An object from an earlier step may still be set
// then, so callers must test the result itself before they use r.object, as objectOf does.
Resolved ScenarioReferences::resolve(const Reference& ref) const {
    Resolved r;
    engine::World& world = runtime_.world();
    if (ref.fromRoot) {
        std::string path;
        for (auto& p : ref.path) path += "/" + p;
        r.object = world.findPath(path);
        if (!r.object) {
            r.error = "no object at " + path;
            return r;
        }
    } else {
        const engine::ComponentType* type = engine::TypeRegistry::find(ref.type);
        if (!type) {
            r.error = "no component type named " + ref.type;
            return r;
        }
        std::vector<engine::Component*> live, all;
        for (const auto& ref : instancesOf(*type))
            if (engine::Component* c = ref.get()) {
                all.push_back(c);
                if (c->isLive()) live.push_back(c);
            }
        // Live instances are preferred, but only when there are enough of them for the ordinal.
        // With A not live and B and C live, #1 is B and #2 is C; #3 is more than the two live
        // ones, so the count runs over all three and gives C again.
        const auto& from = static_cast<int>(live.size()) >= ref.ordinal ? live : all;
        if (static_cast<int>(from.size()) < ref.ordinal) {
            r.error = ref.ordinal == 1 ? "no " + ref.type + " among the loaded objects"
                                       : "only " + std::to_string(all.size()) + " " + ref.type + " loaded";
            return r;
        }
        r.component = from[static_cast<size_t>(ref.ordinal - 1)];
        r.object = &r.component->object();
    }
    // The way walked so far, extended before each step is tried, so that an error names the very
    // step that failed.
    std::string walked = ref.fromRoot ? "" : ref.type;
    for (const RefStep& step : ref.steps) {
        // A plain value has no parent and no children; only its fields and list items can be
        // reached.
        if (r.value && step.kind != RefStep::Kind::Index && step.kind != RefStep::Kind::Field) {
            r.error = walked + " is a value, not an object";
            return r;
        }
        switch (step.kind) {
        case RefStep::Kind::Parent:
            r.object = r.object ? r.object->parent() : nullptr;
            // Drop the component, or the next field step would still look on the old object's
            // component instead of on the parent's.
            r.component = nullptr;
            walked += ".parent";
            if (!r.object) {
                r.error = walked + " has no parent";
                return r;
            }
            break;
        case RefStep::Kind::Child: {
            engine::Object* child = r.object ? r.object->findChild(step.name) : nullptr;
            walked += "/" + step.name;
            if (!child) {
                r.error = "no child named \"" + step.name + "\" at " + walked;
                return r;
            }
            r.object = child;
            r.component = nullptr;
            break;
        }
        case RefStep::Kind::Field: {
            walked += "." + step.name;
            std::optional<engine::Value> v;
            if (r.value) {
                // Copied out, because enter resets r.value, which the pointer f points into.
                if (const engine::Value* f = r.value->field(step.name)) v = *f;
            } else {
                // A component's field; an object stands for its first component that has the field.
                for (engine::Component* c : candidatesOf(r)) {
                    // Components without a registered type are passed over.
                    const engine::ComponentType* t = engine::TypeRegistry::of(*c);
                    const engine::FieldInfo* f = t ? t->field(step.name) : nullptr;
                    if (f) {
                        v = f->get(static_cast<const engine::Component*>(c));
                        break;
                    }
                }
            }
            if (!v) {
                r.error = "no field " + walked;
                return r;
            }
            if (!enter(r, std::move(*v), walked)) return r;
            break;
        }
        case RefStep::Kind::Index: {
            walked += "[" + std::to_string(step.index) + "]";
            // Only a list that a field step has already put in r.value can be indexed; an object
            // or a single value gives this error.
            if (!r.value || r.value->kind != engine::Value::Kind::List) {
                r.error = walked + ": not a list";
                return r;
            }
            // parseReference lets no negative index through, so the upper bound is enough. In a
            // list of 3, [2] is the last item and [3] is an error.
            if (step.index >= static_cast<long long>(r.value->items.size())) {
                r.error = walked + ": out of range (list of " + std::to_string(r.value->items.size()) + ")";
                return r;
            }
            // A copy, since enter clears r.value and the list with it.
            engine::Value item = r.value->items[static_cast<size_t>(step.index)];
            if (!enter(r, std::move(item), walked)) return r;
            break;
        }
        }
    }
    return r;
}

// Returns the components of a type from a list kept per type name, and walks the world again only
// when the world or its structure version has changed. The returned reference is to that kept
// list, which a later call may refill, so it should not be held across changes to the world.
// Entries can turn null in between, which is why both callers test get().
const std::vector<engine::Ref<engine::Component>>&
ScenarioReferences::instancesOf(const engine::ComponentType& type) const {
    engine::World& world = runtime_.world();
    TypeList& list = typeLists_[type.name];
    if (list.world == world.instanceId() && list.version == world.structureVersion()) return list.all;
    list.world = world.instanceId();
    list.version = world.structureVersion();
    list.all.clear();
    world.visit([&](engine::Object& o) {
        for (auto& c : o.components())
            if (type.isInstance(c.get())) list.all.emplace_back(c.get());
        return true;
    });
    return list.all;
}

// Returns null in two cases, each with the reason in found: the reference did not resolve, or it
// led to a plain value and not to an object.
engine::Object* ScenarioReferences::objectOf(const Reference& ref, std::string& found) const {
    Resolved r = resolve(ref);
    if (!r) {
        found = r.error;
        return nullptr;
    }
    if (!r.object) found = ref.text + " is a value, not an object";
    return r.object;
}

// Null when no type named Camera is registered or when no camera qualifies, so callers must be
// ready for it.
engine::Camera* ScenarioReferences::mainCamera() const {
    // As the renderer picks the camera whose clear colour fills the frame: the highest depth among
    // the live cameras that cover the whole screen, the later made of equal ones.
    engine::Camera* top = nullptr;
    const engine::ComponentType* type = engine::TypeRegistry::find("Camera");
    if (!type) return nullptr;
    for (const auto& ref : instancesOf(*type)) {
        auto* c = static_cast<engine::Camera*>(ref.get());
        if (!c || !c->isLive() || !c->coversScreen()) continue;
        // With depths 0, 1, 1 and orders 5, 6, 7 the second beats the first on depth and the third
        // beats the second on order, whatever the order of the list.
        if (!top || c->depth > top->depth || (c->depth == top->depth && c->order() > top->order())) top = c;
    }
    return top;
}

} // namespace village
