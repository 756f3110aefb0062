// engine/render/MaterialLibrary.hpp — the named materials shared by every object that uses them, for the run.
#pragma once
#include "engine/render/Material.hpp"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// Everything that asks for one name holds the same Material, so a change made through one holder
// (a texture set on "tractor") shows on every object using it. The library lives for the run: a new
// scene does not reset it; resetAll() returns every material to its defined values for a run restart.
// Nothing here needs a GL context.
class MaterialLibrary {
public:
    // Registers `name` with the values its asset gives (the material's name field is set to `name`).
    // Defining a name again changes the shared material in place: holders keep their pointer.
    std::shared_ptr<Material> define(const std::string& name, Material material);

    // The shared material of `name`. An unknown name writes one error line
    // (`engine: error: render: unknown material "X"`) the first time it is asked for, and gives a
    // magenta stand-in that is shared by every holder of that same name.
    std::shared_ptr<Material> get(const std::string& name);

    // The shared material of `name`, or null when it is not defined; writes nothing.
    std::shared_ptr<Material> find(const std::string& name) const;

    // Every defined material back to its defined values (the same objects, changed in place);
    // the stand-ins go back to magenta and unknown names are reported again.
    void resetAll();

    std::vector<std::string> names() const; // the defined names, sorted

    static Material fallback(const std::string& name); // the magenta stand-in

private:
    struct Entry {
        Material defined;
        std::shared_ptr<Material> shared;
    };
    struct StandIn {
        std::shared_ptr<Material> shared;
        bool reported = false;
    };
    // A few names asked for again and again (a spawner's copies share theirs), kept in front of the
    // hash: a hit costs a short compare, no hashing. Sound because a name's shared object never
    // changes once it is in byName_ (define changes it in place); cleared by define all the same.
    struct Recent {
        std::string name;
        std::shared_ptr<Material> shared;
    };
    static constexpr size_t kRecent = 16;
    static size_t recentSlot(const std::string& name);

    std::map<std::string, Entry> defined_; // sorted: names() and resets walk it
    // The same shared materials hashed by name: every renderer that goes live looks its material up.
    std::unordered_map<std::string, std::shared_ptr<Material>> byName_;
    mutable std::array<Recent, kRecent> recent_;
    std::map<std::string, StandIn> unknown_;
};

} // namespace engine
