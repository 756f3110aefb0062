// engine/data/Instantiate.cpp — a template copy built from its plan, the callbacks at the end.
#include "engine/data/Instantiate.hpp"

#include <cassert>

#include "engine/core/Fault.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/data/SceneDef.hpp"
#include "engine/data/TemplatePlan.hpp"

namespace engine {

namespace {

Object* build(const TemplateRef& tmpl, Object* parent, const Vec3* position, const Quat* rotation) {
    if (tmpl.empty()) throw MissingReference("instantiate: template not set");
    World* world = World::current();
    assert(world && "instantiate: no world exists; create a World first");
    assert(!world->building() && "instantiate: not while a scene is being built (constructors and field "
                                 "setters must not instantiate)");
    // Only the scene loader fills TemplateRef::data, always with a TemplateDef.
    const auto& def = *static_cast<const TemplateDef*>(tmpl.data.get());
    const TemplatePlan& plan = TemplatePlan::of(def);

    std::vector<std::string> errors;
    world->beginBuild();
    Object* root = plan.build(*world, parent, position, rotation, errors);
    if (!errors.empty()) {
        // Templates are checked when parsed; only a change of the type registry since gets here.
        for (const std::string& e : errors) Log::error("scene: " + e);
        Log::error("scene: instantiate \"" + tmpl.name + "\" failed; nothing was created");
        root->setActive(false);
        world->destroy(root);
        world->endBuild(nullptr);
        return nullptr;
    }
    world->endBuild(root);
    return root;
}

} // namespace

Object* instantiate(const TemplateRef& tmpl, Vec3 position, Quat rotation, Object* parent) {
    return build(tmpl, parent, &position, &rotation);
}

Object* instantiate(const TemplateRef& tmpl, Object* parent) {
    return build(tmpl, parent, nullptr, nullptr);
}

} // namespace engine
