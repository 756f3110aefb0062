// engine/graphics/Palette.hpp — the models' named colours and the cells of the texture that holds them.
#pragma once
#include "engine/math/Color.hpp"
#include "engine/math/Vec2.hpp"
#include "engine/render/Picture.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// models/palette.json:
//   { "texture": "palette",          the material texture holding the cells (textures/palette.png)
//     "cell": 4,                      pixels a side of each colour's square
//     "columns": 16,                  squares a row; rows go down the picture
//     "colors": { "cream": "#e9dcb8", "brick": "#a24a32", ... } }   in cell order, first top-left
// A model part painted "brick" has every vertex at the centre of that colour's cell, so a model in
// many colours is one mesh drawn with one material (whose texture is this picture). The picture is
// written from this file by tools/make_palette.py; `village --check` compares the two.
class Palette {
public:
    struct Entry {
        std::string name;
        Color color;
    };

    // Reads the text of palette.json; `file` names it in the errors ("FILE: /colors/brick: ...").
    // A palette with errors keeps the colours that were good.
    static Palette parse(std::string_view text, const std::string& file, std::vector<std::string>& errors);

    const std::string& texture() const { return texture_; }
    const std::vector<Entry>& entries() const { return entries_; }
    int cell() const { return cell_; }
    int columns() const { return columns_; }
    // The picture size the cells need: columns * cell wide, as many rows as the colours fill, tall.
    int width() const { return columns_ * cell_; }
    int height() const;

    // The texture coordinate of the centre of a colour's cell; nothing for an unknown name.
    std::optional<Vec2> uvOf(std::string_view name) const;
    // The names, comma-separated, for an error that lists what there is.
    std::string names() const;

    // Appends an error for every cell of `picture` whose centre pixel is not its colour (to within
    // one step of 255), and for a picture of the wrong size.
    void checkPicture(const Picture& picture, const std::string& file,
                      std::vector<std::string>& errors) const;

private:
    std::string texture_ = "palette";
    int cell_ = 4;
    int columns_ = 16;
    std::vector<Entry> entries_;
};

} // namespace engine
