// engine/graphics/Materials.hpp — the process's shared materials, read from the asset files at boot.
#pragma once
#include "engine/data/AssetRef.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/MaterialLibrary.hpp"

#include <memory>
#include <string>

namespace engine {

// One MaterialLibrary for the process, used the same way headless and in a window (no GL is
// involved), so game code can change a shared material in a headless run and a scenario can read it.
// A run restart returns every material to what its file says (the reset hook "materials").
class Materials {
public:
    static MaterialLibrary& library();

    // Defines every material of <assetRoot>/materials/*.json (see MaterialFiles.hpp), files in name
    // order, and registers the run-reset hook. Bad files and entries get an error line each and are
    // left out; a missing folder defines nothing, silently. Returns the number defined.
    static int load(const std::string& assetRoot);

    // The shared material an asset names; the default material for an empty name. An unknown name
    // writes one error line and gives the magenta stand-in (see MaterialLibrary::get).
    static std::shared_ptr<Material> get(const MaterialAsset& asset);

    // White, lit, untextured: what a renderer with no material draws with. Shared and reset like the
    // others.
    static const std::shared_ptr<Material>& defaultMaterial();

    // What the run-reset hook does: every material back to its file's values.
    static void resetAll();
};

} // namespace engine
