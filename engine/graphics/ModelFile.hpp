// engine/graphics/ModelFile.hpp — a model's data file: its parts, colour slots and variants, built into a
// mesh.
#pragma once
#include "engine/graphics/Palette.hpp"
#include "engine/render/MeshData.hpp"
#include "engine/render/ModelMeshBuilder.hpp"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One model per file, models/NAME.json (see docs/models.md for the whole format):
//   { "colors":   { "walls": "cream", "roof": "roof_red" },     slots: a part's colour by role
//     "variants": { "brick": { "walls": "brick" } },            other colours for some slots
//     "parts": [ { "shape": "box", "size": [8, 4, 7], "position": [0, 2, 0], "color": "walls" },
//                { "shape": "extrude", "profile": [[-4, 4], [0, 6.5], [4, 4]], "depth": 7.6,
//                  "color": "roof", "repeat": { "count": 3, "step": [0, 0, 2] } }, ... ],
//     "note": "what the model is" }
// Shapes: box (size, bevel), extrude (profile, depth), lathe (profile, segments, inside), cylinder
// and cone (radius, height, top, segments; standing on y = 0), sphere (radius, segments, rings;
// centred). Every part also takes position, rotation (degrees, as a transform's), scale, color (a
// slot or a palette colour; none keeps the shape's own uvs), repeat ({count, step, turn}), name and
// note. A part's colour that is neither a slot nor a palette colour, an unknown key, a value of the
// wrong kind, and a profile that crosses itself are errors naming the file and the JSON pointer.
class ModelFile {
public:
    // Reads the text of one model file; `file` names it in the errors. False when the file has any
    // error: a model with a wrong part is not half-drawn.
    static bool parse(std::string_view text, const std::string& file, const Palette& palette, ModelFile& out,
                      std::vector<std::string>& errors);

    // The mesh of the default colours (`variant` empty) or of a variant, painted from `palette` (the
    // one the file was parsed with); false with an error for a variant the file does not have.
    bool build(const std::string& variant, const Palette& palette, MeshData& out,
               std::vector<std::string>& errors) const;

    std::vector<std::string> variantNames() const;

    enum class Shape { box, extrude, lathe, cylinder, cone, sphere };
    struct Part {
        Shape shape = Shape::box;
        std::string pointer; // "/parts/3", for what building finds
        PartPlacement at;
        std::string color; // slot or palette name; empty: the shape's own uvs
        Vec3 size{1, 1, 1};
        float bevel = 0.0f;
        std::vector<Vec2> profile;
        float depth = 1.0f;
        int segments = 8;
        int rings = 4;
        float radius = 0.5f;
        float height = 1.0f;
        float top = 0.0f; // a cone's radius at its top (0: a point)
        bool inside = false;
        int count = 1;
        Vec3 step{};
        float turn = 0.0f; // degrees about the model's y axis per copy
    };

private:
    std::string file_;
    std::map<std::string, std::string> colors_;                          // slot -> palette colour
    std::map<std::string, std::map<std::string, std::string>> variants_; // name -> slot -> colour
    std::vector<Part> parts_;
};

} // namespace engine
