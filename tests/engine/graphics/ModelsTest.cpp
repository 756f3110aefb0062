// tests/engine/graphics/ModelsTest.cpp — the palette and its picture, model files (parts, slots, variants,
// repeats, errors), the shared library that mesh names reach, and a renderer naming a model.
#include "engine/graphics/Models.hpp"
#include "engine/graphics/ModelFile.hpp"
#include "engine/graphics/Palette.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/graphics/GraphicsTypes.hpp"
#include "engine/graphics/MeshRenderer.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Three colours in two columns of 2-pixel cells make a 4 x 4 picture, with one cell left over.
// Cells are given out in the order written here, red first, not alphabetically; the UVs expected
// below depend on it.
constexpr const char* kPalette = R"({ "texture": "palette", "cell": 2, "columns": 2,
    "colors": { "red": "#ff0000", "green": "#00ff00", "blue": "#0000ff" } })";

// Parses afresh for each caller. errors.front() is evaluated only if the check fails, when there
// is an entry to show.
Palette testPalette() {
    std::vector<std::string> errors;
    Palette p = Palette::parse(kPalette, "palette.json", errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    return p;
}

// A private asset folder with a palette, removed with the object.
class Assets {
public:
    Assets() {
        std::string pattern = (fs::temp_directory_path() / "village-models-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? pattern : std::string();
        EXPECT_FALSE(path_.empty());
        // write() builds on path_, so this comes after the folder is made. Model colours are
        // looked up in this palette, so each asset folder needs one before a model is asked for.
        write("models/palette.json", kPalette);
    }
    ~Assets() {
        std::error_code ec;
        // The error_code form does not throw, which a destructor must not do.
        fs::remove_all(path_, ec);
    }
    void write(const std::string& relative, const std::string& text) const {
        fs::path p = fs::path(path_) / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// "walls" is a slot that a variant can repaint, while the cone names the palette's blue directly
// and is out of a variant's reach. The box is centred at height 1 and 2 high, so it stands on the
// ground and ends at 2, where the cone is placed.
constexpr const char* kHut = R"({
    "colors": { "walls": "red" },
    "variants": { "leafy": { "walls": "green" } },
    "parts": [
        { "shape": "box", "size": [2, 2, 2], "position": [0, 1, 0], "color": "walls" },
        { "shape": "cone", "radius": 1.5, "height": 1, "segments": 4, "position": [0, 2, 0], "color": "blue" } ] })";

// A part is painted by giving its vertices the UV of one palette cell, so the distinct UVs of a
// mesh are the colours it uses. Exact comparison of floats works here because 0.25 and 0.75 have
// exact binary forms.
std::set<std::pair<float, float>> uvsOf(const MeshData& m) {
    std::set<std::pair<float, float>> out;
    for (Vec2 uv : m.uvs) out.insert({uv.x, uv.y});
    return out;
}

} // namespace

TEST(Palette, CellsGoRowByRowAndTheCheckFindsAPictureThatDrifted) {
    const Palette p = testPalette();
    EXPECT_EQ(p.width(), 4);
    EXPECT_EQ(p.height(), 4) << "three colours in rows of two: two rows";
    // Cell centres, with v up from the bottom row: red top-left, green top-right, blue bottom-left.
    EXPECT_EQ(p.uvOf("red"), (Vec2{0.25f, 0.75f}));
    // Green is the second cell: its centre is at pixel 3 of 4 across, 0.75, and 1 of 4 down, which
    // counted from the bottom is 0.75 again.
    EXPECT_EQ(p.uvOf("green"), (Vec2{0.75f, 0.75f}));
    EXPECT_EQ(p.uvOf("blue"), (Vec2{0.25f, 0.25f}));
    // An unknown colour gives no value instead of some fallback cell, so a caller can tell it
    // apart from a real one.
    EXPECT_EQ(p.uvOf("mauve"), std::nullopt);

    // Starts all red and then repaints two cells. The fourth, bottom right, stays red although no
    // colour owns it, and the check below still passes: only cells with a name are compared.
    Picture good = Picture::filled(4, 4, Color{1, 0, 0, 1});
    // Picture rows count from the top, unlike v, so rows 0 and 1 are the top cells. Red goes to 0
    // and green to 255 to turn the existing red into pure green.
    for (int y = 0; y < 2; ++y)
        for (int x = 2; x < 4; ++x) good.at(x, y)[0] = 0, good.at(x, y)[1] = 255;
    // Rows 2 and 3 of the left column are blue's cell; its green byte is already 0.
    for (int y = 2; y < 4; ++y)
        for (int x = 0; x < 2; ++x) good.at(x, y)[0] = 0, good.at(x, y)[2] = 255;
    std::vector<std::string> errors;
    p.checkPicture(good, "palette.png", errors);
    EXPECT_TRUE(errors.empty()) << errors.front();

    // One pixel is enough: green's cell starts at (2, 0) and is 2 wide, so (3, 1) is the point
    // that its UV leads to, and a wrong value there would show on models.
    Picture drifted = good;
    drifted.at(3, 1)[1] = 200; // green's centre
    p.checkPicture(drifted, "palette.png", errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "palette.png: the cell of \"green\" does not hold its colour from the palette (run "
                         "tools/make_palette.py)");
    // Emptied so that the count of one below belongs to the next check alone.
    errors.clear();
    // A plain picture could not match three different colours either, yet only the size is
    // reported: with the wrong size the cells are not compared.
    p.checkPicture(Picture::filled(8, 4, Color{}), "palette.png", errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "palette.png: is 8 x 4, the palette needs 4 x 4 (run tools/make_palette.py)");
}

TEST(ModelFile, SlotsAndVariantsPaintThePartsAndRepeatsPlaceCopies) {
    const Palette palette = testPalette();
    std::vector<std::string> errors;
    ModelFile hut;
    ASSERT_TRUE(ModelFile::parse(kHut, "hut.json", palette, hut, errors)) << errors.front();
    MeshData plain, leafy;
    // The empty variant name means the slots' own colours, here red walls.
    ASSERT_TRUE(hut.build("", palette, plain, errors));
    ASSERT_TRUE(hut.build("leafy", palette, leafy, errors));
    using UV = std::set<std::pair<float, float>>;
    EXPECT_EQ(uvsOf(plain), (UV{{0.25f, 0.75f}, {0.25f, 0.25f}})) << "red walls, blue roof";
    EXPECT_EQ(uvsOf(leafy), (UV{{0.75f, 0.75f}, {0.25f, 0.25f}})) << "the variant changes the slot only";
    // A variant moves UVs only; the shape is the same vertex for vertex.
    EXPECT_EQ(plain.positions, leafy.positions);
    // An unknown variant is refused and not built with the plain colours. The message lists the
    // variants there are, and it is the newest entry in errors, hence back().
    EXPECT_FALSE(hut.build("stone", palette, plain, errors));
    EXPECT_EQ(errors.back(), "hut.json: no variant \"stone\" (it has leafy)");

    // Copy i is moved i steps, then turned i times about the model's y axis.
    ModelFile posts;
    // Copy 1 as an example: the post at (0, 0.5, 10) is moved up to (0, 1.5, 10) and then turned
    // 90 degrees about y to (10, 1.5, 0). Copy 0 stays where it is.
    ASSERT_TRUE(
        ModelFile::parse(R"({ "parts": [ { "shape": "box", "size": [0.2, 1, 0.2], "position": [0, 0.5, 10],
        "repeat": { "count": 4, "turn": 90, "step": [0, 1, 0] } } ] })",
                         "posts.json", palette, posts, errors))
        << errors.back();
    MeshData ring;
    ASSERT_TRUE(posts.build("", palette, ring, errors));
    std::set<std::tuple<long, long, long>> centres;
    // Relies on the copies lying one after another in positions, so that each run of perCopy
    // vertices is one post.
    const std::size_t perCopy = ring.positions.size() / 4; // every copy has the same vertices
    for (std::size_t first = 0; first < ring.positions.size(); first += perCopy) {
        Vec3 sum{};
        for (std::size_t i = first; i < first + perCopy; ++i) sum += ring.positions[i];
        sum = sum / float(perCopy);
        // The mean of a box's vertices is its centre. Heights are 0.5, 1.5, 2.5 and 3.5, which
        // rounding could send either way, so y is doubled first to give 1, 3, 5 and 7. Rounding
        // also removes the small errors of the turn.
        centres.insert({std::lround(sum.x), std::lround(sum.y * 2), std::lround(sum.z)});
    }
    using C = std::set<std::tuple<long, long, long>>;
    EXPECT_EQ(centres, (C{{0, 1, 10}, {10, 3, 0}, {0, 5, -10}, {-10, 7, 0}}))
        << "round the ring, a step up each";
}

TEST(ModelFile, BadFilesNameTheFileAndThePointer) {
    const Palette palette = testPalette();
    struct Case {
        const char* text;
        const char* error;
    };
    // A bad value is located down to the number: "/parts/0/profile/0/0" is the radius of the first
    // point. In the extrude case the first edge, (0, 0) to (1, 1), and the third, (1, 0) to (0,
    // 1), cross at (0.5, 0.5). A missing key has no pointer of its own, so the part is named
    // instead.
    const Case cases[] = {
        {R"({ "parts": [ { "shape": "box", "colour": "red" } ] })",
         "m.json: /parts/0/colour: unknown key \"colour\" for a box (expected bevel, size or color, name, "
         "note, "
         "position, repeat, rotation, scale, shape)"},
        {R"({ "parts": [ { "shape": "box", "color": "mauve" } ] })",
         "m.json: /parts/0/color: \"mauve\" is neither a slot of \"colors\" nor a palette colour"},
        {R"({ "parts": [ { "shape": "pyramid" } ] })",
         "m.json: /parts/0/shape: expected one of box, extrude, lathe, cylinder, cone, sphere, found "
         "\"pyramid\""},
        {R"({ "parts": [ { "size": [1, 1, 1] } ] })",
         "m.json: /parts/0: a part needs a \"shape\" (box, extrude, lathe, cylinder, cone, sphere)"},
        {R"({ "colors": { "walls": "red" }, "variants": { "v": { "roof": "blue" } }, "parts": [ { "shape": "box" } ] })",
         "m.json: /variants/v/roof: \"roof\" is not a slot of \"colors\""},
        {R"({ "colors": { "walls": "teal" }, "parts": [ { "shape": "box" } ] })",
         "m.json: /colors/walls: no colour \"teal\" in the palette (it has red, green, blue)"},
        {R"({ "parts": [ { "shape": "extrude", "profile": [[0, 0], [1, 1], [1, 0], [0, 1]] } ] })",
         "m.json: /parts/0/profile: the outline needs three corners or more, some area, and no edge crossing "
         "another"},
        {R"({ "parts": [ { "shape": "lathe" } ] })", "m.json: /parts/0: a lathe needs a \"profile\""},
        {R"({ "parts": [ { "shape": "lathe", "profile": [[-1, 0], [0, 1]] } ] })",
         "m.json: /parts/0/profile/0/0: a lathe's radius cannot be below 0"},
        {R"({ "parts": [ { "shape": "box", "scale": [1, 0, 1] } ] })",
         "m.json: /parts/0/scale: a scale of 0 flattens the part to nothing"},
        {R"({ "parts": [ { "shape": "cone", "segments": 2 } ] })",
         "m.json: /parts/0/segments: expected a whole number from 3 to 256, found 2"},
        {R"({ "parts": [ { "shape": "box", "repeat": { "count": 2, "shift": [1, 0, 0] } } ] })",
         "m.json: /parts/0/repeat/shift: unknown key \"shift\" (expected count, step, turn)"},
        {R"({ "parts": [] })", "m.json: /parts: expected a list of parts, found an array"},
        {R"({ "part": [] })", "m.json: /part: unknown key \"part\" (expected colors, note, parts, variants)"},
    };
    for (const Case& c : cases) {
        // Both are new for each case, so the first error is this text's own.
        std::vector<std::string> errors;
        ModelFile m;
        // Unlike a material file, which keeps its good entries, a model with one bad part is
        // refused as a whole.
        EXPECT_FALSE(ModelFile::parse(c.text, "m.json", palette, m, errors)) << c.text;
        ASSERT_FALSE(errors.empty()) << c.text;
        EXPECT_EQ(errors.front(), c.error) << c.text;
    }
}

TEST(Models, AMeshNameReachesAModelOrAVariantSharedByEveryoneWhoNamesIt) {
    Assets assets;
    assets.write("models/props/hut.json", kHut);
    assets.write("models/props/broken.json", R"({ "parts": [ { "shape": "box", "color": "mauve" } ] })");
    LogCapture log;
    // The root is shared by the whole process and must be set before the first find, which looks
    // for files below it.
    Models::setAssetRoot(assets.path());

    std::shared_ptr<const Model> hut = Models::find("props/hut");
    ASSERT_TRUE(hut);
    EXPECT_EQ(hut->name, "props/hut");
    // The same pointer, not just an equal mesh: renderers can be drawn together only if they share
    // the object.
    EXPECT_EQ(Models::find("props/hut"), hut) << "one mesh for every house of the same variant: one batch";
    std::shared_ptr<const Model> leafy = Models::find("props/hut:leafy");
    ASSERT_TRUE(leafy);
    // A variant has other UVs, so it needs a mesh of its own and cannot share the plain one.
    EXPECT_NE(leafy, hut);
    // The sphere holds every vertex: the box's corner at (1, 2, 1) and the cone's rim.
    for (Vec3 p : hut->mesh.positions) EXPECT_LE((p - hut->centre).length(), hut->radius + 1e-4f);

    struct Case {
        const char* name;
        const char* why;
    };
    // The two that are "not a model name" are refused for the name itself, with no file mentioned:
    // one climbs out of models/, and "palette" would otherwise find palette.json, which is there
    // but is no model. The broken file's details go to the log, and why only points to them.
    const Case refused[] = {
        {"props/hut:stone", "models/props/hut.json: no variant \"stone\" (it has leafy)"},
        {"props/shed", "no file models/props/shed.json"},
        {"../props/hut", "not a model name"},
        {"palette", "not a model name"},
        {"props/broken", "models/props/broken.json has errors (written above)"},
    };
    for (const Case& c : refused) {
        std::string why;
        // The second argument is optional; the calls above leave it out.
        EXPECT_FALSE(Models::find(c.name, &why)) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
    }
    // The second request for the broken file, after the one in the loop. The failure is
    // remembered, so its errors are not logged again.
    Models::find("props/broken");
    EXPECT_EQ(log.count("models/props/broken.json: /parts/0/color"), 1) << "a bad file is reported once";
    // The setting outlives this test while its folder does not; cleared, a later test cannot look
    // for models in a removed folder.
    Models::setAssetRoot({});
}

TEST(Models, ARendererNamingAModelResolvesItAndAnUnknownOneSaysWhy) {
    Assets assets;
    assets.write("models/props/hut.json", kHut);
    Models::setAssetRoot(assets.path());
    registerGraphicsTypes();
    LogCapture log;
    World world;
    // The object is inactive until mesh is set, so going live checks the given name and not the
    // default one. All objects are called Hut, which gives the "/Hut" in the message below.
    auto place = [&](const std::string& mesh) {
        Object* o = world.createObject("Hut");
        o->setActive(false);
        auto* r = o->addComponent<MeshRenderer>();
        r->mesh = mesh;
        o->setActive(true);
        return r;
    };
    MeshRenderer* hut = place("props/hut:leafy");
    // A mesh name is either a primitive or a model: with a model name primitive() is empty and
    // model() is set, and after the change to "box" it is the other way round.
    EXPECT_EQ(hut->primitive(), std::nullopt);
    ASSERT_TRUE(hut->model());
    EXPECT_EQ(hut->model()->name, "props/hut:leafy");
    hut->mesh = "box";
    EXPECT_EQ(hut->primitive(), PrimitiveMesh::box);
    EXPECT_FALSE(hut->model()) << "a primitive again";
    EXPECT_TRUE(log.lines().empty());

    // Going live is enough to report the name; nobody has to ask for the model. The reason in the
    // message is the one Models::find gives for a missing file.
    place("props/shed");
    EXPECT_TRUE(
        log.has("engine: error: graphics: MeshRenderer on /Hut: unknown mesh \"props/shed\" (expected box, "
                "plane, sphere, cylinder, cone, capsule or a model: no file models/props/shed.json); it "
                "draws nothing"));
    Models::setAssetRoot({});
}
