// engine/graphics/MaterialFiles.hpp — the material asset files: one material, or a list, per JSON file.
#pragma once
#include "engine/render/Material.hpp"
#include "engine/render/MaterialLibrary.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A file holds one material object or an array of them:
//   { "name": "roof_red",              required: the name scene data uses
//     "color": [0.7, 0.2, 0.15, 1],     [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb[aa]"; white
//     "mainTexture": "roof_tiles",      textures/roof_tiles.png under the asset root; none
//     "textureOffset": [0, 0],          the texture is sampled at uv * textureScale + textureOffset
//     "textureScale": [1, 1],
//     "unlit": false,                   true: no light (fog still applies)
//     "fog": true }                     false: never fogged (a sky; see Material::fog)
// An entry with an unknown key, a value of the wrong kind or no name is left out with one error line
// naming the file and the JSON pointer (and the line and column of a syntax error); so is a name that
// an earlier entry or file already defined. A texture that is not there is reported but kept (it
// draws as the missing-texture checker), so the rest of the material still shows.
struct MaterialFileReport {
    std::vector<Material> materials;
    std::vector<std::string> errors; // "FILE: /1/color: expected ..."
};

// Parses the text of one file; `file` names it in the errors. `textureRoot`, when not empty, is the
// folder where main textures are checked for (<root>/textures).
MaterialFileReport parseMaterialFile(std::string_view text, const std::string& file,
                                     const std::string& textureRoot = {});

// Reads <assetRoot>/materials/*.json in name order into `library`, writing each error with the
// "materials: " prefix. Returns the number of materials defined.
int loadMaterialFolder(const std::string& assetRoot, MaterialLibrary& library);

} // namespace engine
