// engine/data/Instantiate.hpp — building a copy of a template at run time.
#pragma once
#include "engine/data/TemplateRef.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vec3.hpp"

namespace engine {

class Object;

// Builds a copy of the template in the current world (World::current()) at once and returns its root.
// The copy is built whole before any callback: created and enabled of its active objects run during
// this call, in the template's order; first-frame calls follow the lifecycle rule. `position` and
// `rotation` are world values, also under a parent; the root keeps its template scale. An inactive
// parent holds the callbacks until it becomes active. The root keeps the template root's name.
// An empty template raises MissingReference (the calling callback ends with one error line).
Object* instantiate(const TemplateRef& tmpl, Vec3 position, Quat rotation, Object* parent = nullptr);
// The same, keeping the template root's own local pose under the parent (or as a root).
Object* instantiate(const TemplateRef& tmpl, Object* parent = nullptr);

} // namespace engine
