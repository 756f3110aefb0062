// engine/graphics/Models.hpp — the process's models, read from models/ under the asset root as they are
// named.
#pragma once
#include "engine/graphics/Model.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

// A MeshRenderer's `mesh` names a built-in primitive ("box") or a model: "village/house" is the file
// models/village/house.json in its own colours, "village/house:brick" the same parts in its variant
// "brick". A model is read and built the first time it is named and then shared for the process (no
// GL is involved, so headless runs resolve, and report, the same names). Errors start "models: ".
class Models {
public:
    // The folder holding models/ (the game's assets/). Another folder than before forgets every model
    // built so far; the same one keeps them.
    static void setAssetRoot(const std::string& assetRoot);

    // The model a mesh name names, or null when there is none; `why` (when given) then says what is
    // wrong (no such file, a bad file, an unknown variant). A bad file's own errors are written once,
    // the first time it is read.
    static std::shared_ptr<const Model> find(std::string_view meshName, std::string* why = nullptr);

    // For `village --check`: reads the palette, checks its picture, and builds every model file under
    // <assetRoot>/models in every variant, writing each error as an error line. Returns the number of
    // files read; an asset folder without models/ has nothing to check.
    static int checkAll(const std::string& assetRoot);
};

} // namespace engine
