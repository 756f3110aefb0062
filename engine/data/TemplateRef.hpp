// engine/data/TemplateRef.hpp — a reference to an object template (a prefab) held by a field.
#pragma once
#include <memory>
#include <string>

namespace engine {

class Object;

// Filled by the scene loader: the template's name and its parsed tree (parsed once per run and
// shared). Instantiate it with engine::instantiate (engine/data/Instantiate.hpp).
struct TemplateRef {
    std::string name;
    std::shared_ptr<const void> data; // the loader's parsed template; empty when not set
    bool empty() const { return !data; }
};

} // namespace engine
