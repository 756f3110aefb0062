// tests/engine/graphics/MaterialsTest.cpp — material files (forms, defaults, errors), the folder load, the
// shared library as renderers use it, and its return to the files' values at a run restart.
#include "engine/graphics/Materials.hpp"
#include "engine/graphics/MaterialFiles.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Statics.hpp"
#include "engine/core/World.hpp"
#include "engine/data/TypeRegistry.hpp"
#include "engine/graphics/GraphicsTypes.hpp"
#include "engine/graphics/MeshRenderer.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A private folder under the system's temporary directory, removed with the object.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "village-graphics-XXXXXX").string();
        // mkdtemp writes the real folder name over the six X's inside pattern, so pattern is the
        // path once the call succeeds. On failure path_ stays empty and the check below marks the
        // test failed but lets it run on: a constructor cannot use ASSERT_, which returns from the
        // function.
        path_ = mkdtemp(pattern.data()) ? pattern : std::string();
        EXPECT_FALSE(path_.empty()) << "cannot make a temporary folder";
    }
    ~TempDir() {
        // With an error_code remove_all reports a failed removal instead of throwing; an exception
        // leaving a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    void write(const std::string& relative, const std::string& text) const {
        fs::path p = fs::path(path_) / relative;
        // An ofstream does not create folders, so "materials/a.json" needs its parent made first;
        // a folder that is already there is no error.
        fs::create_directories(p.parent_path());
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // the caller goes on to load it.
        std::ofstream(p, std::ios::binary) << text;
    }

private:
    std::string path_;
};

TEST(MaterialFiles, OneMaterialOrAListWithDefaultsForWhatIsLeftOut) {
    // The text after << is evaluated only when the check fails, so errors[0] is not touched while
    // the list is empty.
    MaterialFileReport one = parseMaterialFile(R"({ "name": "plain" })", "one.json");
    ASSERT_TRUE(one.errors.empty()) << one.errors[0];
    ASSERT_EQ(one.materials.size(), 1u);
    // Only the name is set, which ties the parser's defaults to those of the Material struct: a
    // field given another default in just one of the two places fails the comparison.
    Material expected;
    expected.name = "plain";
    EXPECT_EQ(one.materials[0], expected) << "white, no texture, offset 0, scale 1, lit";

    MaterialFileReport list = parseMaterialFile(R"([
        { "name": "roof", "color": [0.5, 0.25, 0], "mainTexture": "ui/roof", "textureOffset": [0.5, -1],
          "textureScale": [2, 3], "unlit": true },
        { "name": "glass", "color": "#ff800080" } ])",
                                                "list.json");
    ASSERT_TRUE(list.errors.empty()) << list.errors[0];
    ASSERT_EQ(list.materials.size(), 2u);
    const Material& roof = list.materials[0];
    // The file gives three numbers; the alpha of 1 is filled in.
    EXPECT_EQ(roof.color, (Color{0.5f, 0.25f, 0.0f, 1.0f}));
    EXPECT_EQ(roof.mainTexture, "ui/roof");
    EXPECT_EQ(roof.textureOffset, (Vec2{0.5f, -1.0f}));
    EXPECT_EQ(roof.textureScale, (Vec2{2.0f, 3.0f}));
    EXPECT_TRUE(roof.unlit);
    const Material& glass = list.materials[1];
    EXPECT_FLOAT_EQ(glass.color.r, 1.0f);
    // Hex 80 is 128, so the second pair of "#ff800080" reads as 128/255, about 0.502, and the last
    // pair gives the same value for alpha.
    EXPECT_FLOAT_EQ(glass.color.g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(glass.color.a, 128.0f / 255.0f);
}

TEST(MaterialFiles, ABadEntryIsLeftOutWithOneLineNamingFileAndPointerAndTheRestStays) {
    struct Case {
        const char* text;
        const char* error;
        // How many materials of the text survive: an entry with an error is dropped whole, its
        // neighbours are not.
        std::size_t kept;
    };
    // The pointer starts with an index only when the file is a list: "/0/colour" is a key of the
    // first entry, "/color/1" the second number of a lone material's colour. A key given twice is
    // charged to the document itself, "/", and nothing is kept. For a repeated material name the
    // second entry is the one refused.
    const Case cases[] = {
        {R"([{ "name": "a", "colour": [1, 0, 0] }, { "name": "b" }])",
         "f.json: /0/colour: unknown key \"colour\" (expected name, color, mainTexture, textureOffset, "
         "textureScale, unlit, fog)",
         1},
        {R"({ "name": "a", "color": [1, 2, 0] })", "f.json: /color/1: expected a number in 0..1, found 2", 0},
        {R"({ "name": "a", "color": [1, 0] })",
         "f.json: /color: expected [r, g, b], [r, g, b, a] with numbers in 0..1, or \"#rrggbb[aa]\", found "
         "an "
         "array of 2",
         0},
        {R"({ "name": "a", "color": "#12345" })",
         "f.json: /color: expected [r, g, b], [r, g, b, a] with numbers in 0..1, or \"#rrggbb[aa]\", found "
         "\"#12345\"",
         0},
        {R"([{ "color": [1, 1, 1] }, { "name": "b" }])", "f.json: /0: a material needs a \"name\"", 1},
        {R"({ "name": 3 })", "f.json: /name: expected a non-empty string, found a number", 0},
        {R"([{ "name": "a" }, { "name": "a", "unlit": true }])",
         "f.json: /1/name: \"a\" is defined twice in this file", 1},
        {R"({ "name": "a", "mainTexture": "../outside" })",
         "f.json: /mainTexture: bad texture name \"../outside\": expected a path below textures/ without . "
         "or ..",
         0},
        {R"({ "name": "a", "textureScale": [1] })",
         "f.json: /textureScale: expected [x, y] (2 numbers), found an array of 1", 0},
        {R"({ "name": "a", "unlit": 1 })", "f.json: /unlit: expected true or false, found a number", 0},
        {R"(["grass", { "name": "b" }])", "f.json: /0: expected a material (an object), found a string", 1},
        {"3", "f.json: /: expected a material (an object) or a list of them, found a number", 0},
        {R"({ "name": "a", "name": "b" })", "f.json: /: the key \"name\" appears twice in an object", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MaterialFileReport r = parseMaterialFile(c.text, "f.json");
        // Fatal, because errors[0] is read next; it also holds the parser to one line for each bad
        // text, with no follow-up errors.
        ASSERT_EQ(r.errors.size(), 1u);
        EXPECT_EQ(r.errors[0], c.error);
        EXPECT_EQ(r.materials.size(), c.kept);
    }
}

TEST(MaterialFiles, ASyntaxErrorNamesTheLineAndColumn) {
    // Column 18 of the second line is the closing brace: two spaces, then the brace opens at 3,
    // the comma stands at 16, and the brace after it is where the parser finds no further key.
    MaterialFileReport r = parseMaterialFile("[\n  { \"name\": \"a\", }\n]", "f.json");
    ASSERT_EQ(r.errors.size(), 1u);
    // rfind with position 0 can match only at the start, so this is a prefix test; the wording
    // after the position is left open.
    EXPECT_EQ(r.errors[0].rfind("f.json:2:18: ", 0), 0u) << r.errors[0];
    EXPECT_TRUE(r.materials.empty());
}

TEST(MaterialFiles, ANumberTooLargeToReadIsOneLineWithItsPositionLikeASyntaxError) {
    // The text is valid JSON, but 1e999 is beyond the range of a double (about 1.8e308). The
    // number starts at column 12 and the reported column 16 is its last digit. The overflow is
    // reported even though "unlit" would not accept a number anyway.
    MaterialFileReport r = parseMaterialFile("{ \"name\": \"a\",\n  \"unlit\": 1e999 }", "f.json");
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0], "f.json:2:16: number overflow parsing '1e999'");
    EXPECT_TRUE(r.materials.empty());
}

TEST(MaterialFiles, AMissingTextureIsReportedButTheMaterialIsKept) {
    TempDir dir;
    dir.write("textures/there.png", "not read here");
    std::string root = dir.path() + "/textures";
    // The third argument is the folder in which textures are looked up. Without it no file check
    // is made, which is why "ui/roof" passes in the first test with no such file anywhere.
    MaterialFileReport r = parseMaterialFile(
        R"([{ "name": "a", "mainTexture": "there" }, { "name": "b", "mainTexture": "gone" }])", "f.json",
        root);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0], "f.json: /1/mainTexture: no texture file textures/gone.png");
    ASSERT_EQ(r.materials.size(), 2u);
    EXPECT_EQ(r.materials[1].mainTexture, "gone") << "it draws as the missing-texture checker";
}

TEST(MaterialFiles, AFolderIsReadInNameOrderAndANameDefinedTwiceKeepsTheFirst) {
    TempDir assets;
    assets.write("materials/b.json", R"([{ "name": "grass", "color": [1, 0, 0] }, { "name": "road" }])");
    // Written after b.json yet read before it, so the green grass wins by file name and not by the
    // order of creation.
    assets.write("materials/a.json", R"({ "name": "grass", "color": [0, 1, 0] })");
    assets.write("materials/c.json", R"({ "name": )");
    assets.write("materials/notes.txt", "not a material file");
    MaterialLibrary library;
    LogCapture log;
    // The count is of materials added, not of files or entries: grass from a.json and road from
    // b.json. The second grass is refused without costing road its place, and the broken c.json
    // adds nothing.
    EXPECT_EQ(loadMaterialFolder(assets.path(), library), 2);
    EXPECT_EQ(library.names(), (std::vector<std::string>{"grass", "road"}));
    EXPECT_EQ(library.find("grass")->color, (Color{0, 1, 0, 1}));
    EXPECT_TRUE(log.has("engine: error: materials: materials/b.json: \"grass\" is already defined in "
                        "materials/a.json; this one is left out"));
    EXPECT_TRUE(log.contains("engine: error: materials: materials/c.json:1:"));
    // One line for the duplicate and one for the syntax error, so notes.txt was passed over
    // without a word.
    EXPECT_EQ(log.lines().size(), 2u);

    TempDir empty;
    // The return value counts this call alone, since the library still holds the two materials
    // from before; the log keeps growing, so an unchanged 2 below means no new line.
    EXPECT_EQ(loadMaterialFolder(empty.path(), library), 0) << "no materials folder: nothing, silently";
    EXPECT_EQ(log.lines().size(), 2u);
}

// Loads two materials into the process-wide library for each test and builds live renderers that
// name them. Tests may change the shared materials freely as long as they use these names, because
// the next fixture loads the files again.
class SharedMaterials : public testing::Test {
protected:
    SharedMaterials() {
        registerGraphicsTypes();
        // Names of their own: the library is the process's and other tests use it too.
        assets.write("materials/run.json", R"([
            { "name": "run_tractor", "mainTexture": "tractor_skin0" },
            { "name": "run_roof", "color": [0.8, 0.2, 0.2] } ])");
        // The load looks for this file; without it there would be an error line in log, and the
        // test that expects an empty log would fail.
        assets.write("textures/tractor_skin0.png", "checked for, not read");
        Materials::load(assets.path());
    }
    MeshRenderer* renderer(const std::string& material, const std::string& mesh = "box") {
        // As scene data builds it: fields first, then the object goes live.
        Object* o = world.createObject("Thing");
        // Switched off before the component is added, so the renderer cannot go live with its
        // default names; bad names are reported at that moment, and the report has to be about the
        // names given here.
        o->setActive(false);
        auto* r = o->addComponent<MeshRenderer>();
        r->material.name = material;
        r->mesh = mesh;
        o->setActive(true);
        return r;
    }
    // Reads through reflection and not from the member, as scene tools do. Both lookups are
    // dereferenced unchecked, so name must be a field that registerGraphicsTypes has registered.
    Value field(MeshRenderer* r, const char* name) {
        return TypeRegistry::find("MeshRenderer")->field(name)->get(static_cast<const Component*>(r));
    }

    // Declared first, so it is already capturing when the constructor body loads the materials,
    // and is destroyed last, after the world and the folder.
    LogCapture log;
    TempDir assets;
    World world;
};

TEST_F(SharedMaterials, EveryHolderSeesAChangeAndARestartReturnsTheFilesValuesToTheSameObject) {
    MeshRenderer* body = renderer("run_tractor");
    MeshRenderer* bonnet = renderer("run_tractor", "cylinder");
    std::shared_ptr<Material> shared = Materials::get({"run_tractor"});
    // Comparing shared_ptrs compares addresses: both renderers must hold the very object, not an
    // equal copy, or the change made below would reach only one of them.
    EXPECT_EQ(body->sharedMaterial(), shared);
    EXPECT_EQ(bonnet->sharedMaterial(), shared);

    shared->mainTexture = "tractor_skin1"; // what the garage does when a skin is chosen
    shared->color = Color{0.5f, 0.5f, 0.5f, 1.0f};
    EXPECT_EQ(field(bonnet, "mainTexture").text, "tractor_skin1") << "what a scenario reads";

    Materials::defaultMaterial()->color = Color{1, 0, 0, 1};
    // The restart has to write the old values into the existing objects. Were it to put new ones
    // in the library, the pointers held here and by the renderers would keep the changed skin.
    Statics::resetAll(); // a run restart
    EXPECT_EQ(body->sharedMaterial(), shared) << "holders keep their object";
    EXPECT_EQ(shared->mainTexture, "tractor_skin0");
    // The file gives run_tractor no colour, so the value to return to is the default white.
    EXPECT_EQ(shared->color, Color::white());
    EXPECT_EQ(field(body, "mainTexture").text, "tractor_skin0");
    EXPECT_EQ(Materials::defaultMaterial()->color, Color::white()) << "the default material too";
}

TEST_F(SharedMaterials, ARendererFollowsItsMaterialFieldAndAnEmptyOneIsTheDefault) {
    MeshRenderer* r = renderer("");
    EXPECT_EQ(r->sharedMaterial(), Materials::defaultMaterial());
    // A plain write to the field, with no call to tell the renderer; the new name takes effect
    // because sharedMaterial() goes by the field each time it is asked.
    r->material.name = "run_roof";
    EXPECT_EQ(r->sharedMaterial(), Materials::get({"run_roof"})) << "seen at the next draw";
    // An empty material name is a valid choice of the default and not an unknown name, so nothing
    // is reported.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SharedMaterials, BadNamesAreReportedWhenTheRendererGoesLiveOncePerName) {
    MeshRenderer* r = renderer("run_missing", "pyramid");
    // The part about the model folder holds only while Models has no asset root, so a test that
    // sets one must clear it again before this one runs in the same process.
    const std::string badMesh = "engine: error: graphics: MeshRenderer on /Thing: unknown mesh \"pyramid\" "
                                "(expected box, plane, sphere, cylinder, cone, capsule or a model: no model "
                                "folder is set); it draws nothing";
    EXPECT_TRUE(log.has(badMesh));
    EXPECT_TRUE(log.has("engine: error: render: unknown material \"run_missing\""));
    EXPECT_EQ(r->sharedMaterial()->color, (Color{1, 0, 1, 1})) << "the magenta stand-in";
    EXPECT_EQ(r->primitive(), std::nullopt);

    // Switching the component off and on makes it go live a second time with the same bad name.
    r->setEnabled(false);
    r->setEnabled(true);
    EXPECT_EQ(log.count("unknown mesh"), 1) << "going live again does not repeat it";
    // Now the renderer is already live, so it is the primitive() call below that meets the new
    // name and reports it.
    r->mesh = "pyramids";
    EXPECT_EQ(r->primitive(), std::nullopt);
    EXPECT_EQ(log.count("unknown mesh"), 2) << "a new bad name is reported";
    r->mesh = "capsule";
    EXPECT_EQ(r->primitive(), PrimitiveMesh::capsule);
    r->mesh = "";
    EXPECT_EQ(r->primitive(), std::nullopt) << "no mesh: nothing to draw";
    EXPECT_EQ(log.count("unknown mesh"), 2) << "and nothing to report";
}

TEST_F(SharedMaterials, SceneDataCannotWriteTheMainTextureThroughARenderer) {
    MeshRenderer* r = renderer("run_tractor");
    std::string error;
    const FieldInfo* f = TypeRegistry::find("MeshRenderer")->field("mainTexture");
    // The field can be read through reflection but not set. A write would change run_tractor for
    // every renderer that shares it, so set returns false, fills error and leaves the material as
    // it was.
    EXPECT_FALSE(f->set(static_cast<Component*>(r), Value::ofString("tractor_skin1"), error));
    EXPECT_EQ(error, "mainTexture is read-only here: it belongs to the shared material (assets/materials)");
    EXPECT_EQ(r->sharedMaterial()->mainTexture, "tractor_skin0");
}

} // namespace
