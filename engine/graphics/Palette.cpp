// engine/graphics/Palette.cpp — palette.json read strictly, cells placed row by row, the picture checked.
#include "engine/graphics/Palette.hpp"

#include <cmath>
#include <cstdlib>
#include <set>

#include "engine/data/JsonValue.hpp"

namespace engine {

namespace {

using Json = JsonValue;

// Turns palette JSON into an ordered list of named colours and works out where each one lies in
// the picture. A colour's index in entries_ is its cell number: uvOf() and checkPicture() both
// derive column and row from it, so reordering the colours moves them in the picture. parse()
// gathers errors and carries on where it can, so callers must look at the error list to learn
// whether the palette is whole.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Accepts exactly "#rrggbb" in either case and leaves `out` alone on failure. "#a24a32" gives the
// bytes 162, 74 and 50, each divided by 255, with alpha 1.
bool parseHex(const std::string& t, Color& out) {
    if (t.size() != 7 || t[0] != '#') return false;
    float parts[3];
    for (int i = 0; i < 3; ++i) {
        const std::size_t at = 1 + 2 * std::size_t(i);
        const int hi = hexDigit(t[at]), lo = hexDigit(t[at + 1]);
        if (hi < 0 || lo < 0) return false;
        parts[i] = float(hi * 16 + lo) / 255.0f;
    }
    out = {parts[0], parts[1], parts[2], 1.0f};
    return true;
}

// Rounds instead of truncating, so a channel made by parseHex() comes back as the byte it was read
// from.
int byteOf(float channel) {
    return int(std::lround(channel * 255.0f));
}

} // namespace

// Text that does not parse, or a root that is no object, gives a palette with the default texture
// and cell layout and no colours. Lesser errors are noted and reading goes on, so one pass reports
// several.
Palette Palette::parse(std::string_view text, const std::string& file, std::vector<std::string>& errors) {
    Palette palette;
    auto fail = [&](const std::string& ptr, const std::string& what) {
        errors.push_back(file + ": " + (ptr.empty() ? "/" : ptr) + ": " + what);
    };
    Json root;
    Json::ParseError error;
    if (!Json::parse(text, root, error)) {
        errors.push_back(error.message(file));
        return palette;
    }
    if (!root.isObject()) {
        fail("", root.expected("a palette (an object)"));
        return palette;
    }
    static const std::set<std::string> keys = {"texture", "cell", "columns", "colors", "note"};
    for (std::size_t i = 0; i < root.keys.size(); ++i)
        if (!keys.count(root.keys[i]))
            fail("/" + Json::pointerPart(root.keys[i]),
                 "unknown key \"" + root.keys[i] + "\" (expected texture, cell, columns, colors, note)");
    if (const Json* t = root.get("texture")) {
        if (t->isString() && !t->text.empty())
            palette.texture_ = t->text;
        else
            fail("/texture", t->expected("a texture name"));
    }
    // A missing key keeps the default silently; a bad value keeps it with an error. The floor test
    // turns away 2.5, and the lower limit of 1 keeps the divisions by columns_, width() and
    // height() from dividing by zero.
    auto count = [&](const char* key, int& out) {
        const Json* j = root.get(key);
        if (!j) return;
        if (j->isNumber() && j->asDouble() >= 1 && j->asDouble() <= 256 &&
            std::floor(j->asDouble()) == j->asDouble())
            out = int(j->asDouble());
        else
            fail(std::string("/") + key, j->expected("a whole number from 1 to 256"));
    };
    count("cell", palette.cell_);
    count("columns", palette.columns_);
    const Json* colors = root.get("colors");
    if (!colors) {
        fail("", "a palette needs \"colors\"");
        return palette;
    }
    if (!colors->isObject()) {
        fail("/colors", colors->expected("an object of name: \"#rrggbb\""));
        return palette;
    }
    for (std::size_t i = 0; i < colors->keys.size(); ++i) {
        const Json& c = colors->items[i];
        Entry entry{colors->keys[i], {}};
        if (!c.isString() || !parseHex(c.text, entry.color)) {
            fail("/colors/" + Json::pointerPart(entry.name), c.expected("a colour \"#rrggbb\""));
            entry.color = Color{1, 0, 1, 1}; // keeps the later cells where the picture has them
        }
        palette.entries_.push_back(std::move(entry));
    }
    return palette;
}

// Rounds the rows up: 17 colours in 16 columns make (17 + 15) / 16 = 2 rows, 8 pixels at cell size
// 4. An empty palette still counts as one row.
int Palette::height() const {
    const int rows = (int(entries_.size()) + columns_ - 1) / columns_;
    return std::max(rows, 1) * cell_;
}

// With 18 colours, 16 columns and cell size 4, index 17 is column 1, row 1. Its centre is pixel
// (6, 6) of a 64 x 8 picture, so the result is (0.09375, 0.25). The first entry with the name
// wins.
std::optional<Vec2> Palette::uvOf(std::string_view name) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].name != name) continue;
        const int col = int(i) % columns_, row = int(i) / columns_;
        // The half cell aims at the middle, away from the edges where filtering would mix in
        // neighbouring colours.
        const float x = (float(col) + 0.5f) * float(cell_), y = (float(row) + 0.5f) * float(cell_);
        // Texture v goes up from the picture's bottom row.
        return Vec2{x / float(width()), 1.0f - y / float(height())};
    }
    return std::nullopt;
}

std::string Palette::names() const {
    std::string out;
    for (const Entry& e : entries_) out += (out.empty() ? "" : ", ") + e.name;
    return out;
}

void Palette::checkPicture(const Picture& picture, const std::string& file,
                           std::vector<std::string>& errors) const {
    if (picture.width != width() || picture.height != height()) {
        errors.push_back(file + ": is " + std::to_string(picture.width) + " x " +
                         std::to_string(picture.height) + ", the palette needs " + std::to_string(width()) +
                         " x " + std::to_string(height()) + " (run tools/make_palette.py)");
        // With another size the cells would not line up, and the lookups below could fall outside
        // the picture.
        return;
    }
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const int col = int(i) % columns_, row = int(i) / columns_;
        // Rows are counted down from the top here, with no flip as in uvOf(). At cell size 4,
        // index 1 samples pixel (6, 2).
        const std::uint8_t* px = picture.at(col * cell_ + cell_ / 2, row * cell_ + cell_ / 2);
        const Color& c = entries_[i].color;
        if (std::abs(px[0] - byteOf(c.r)) > 1 || std::abs(px[1] - byteOf(c.g)) > 1 ||
            std::abs(px[2] - byteOf(c.b)) > 1)
            errors.push_back(file + ": the cell of \"" + entries_[i].name +
                             "\" does not hold its colour from the palette (run tools/make_palette.py)");
    }
}

} // namespace engine
