// tests/engine/data/TemplatePlanTest.cpp — copies built from a template's compiled plan: the same as the
// scene builder's, and each with values of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/data/Instantiate.hpp"
#include "engine/data/SceneLoader.hpp"
#include "tests/engine/data/Fixtures.hpp"

namespace {

using namespace engine;
using namespace fixtures;

// A record whose defaults are not the record's own: a template that names some of its fields must
// leave the others as the component has them.
class Tuned : public Component {
public:
    Stats stats = [] {
        Stats s;
        s.hp = 7;
        s.speed = 2.5f;
        return s;
    }();
    List<int> numbers;
    std::string title = "untitled";
    static void reflect(Reflector<Tuned>& r) {
        r.field("stats", &Tuned::stats).field("numbers", &Tuned::numbers).field("title", &Tuned::title);
    }
};

// A tower with a nested placed room (renamed through an override, with a component and a child of
// its own added), references in both file scopes, an inactive child and a disabled component.
const char* kRoom = R"({ "template": "plan/room",
  "root": { "id": "room", "name": "Room",
            "components": [ { "type": "Life", "label": "room" }, { "type": "Probe", "count": 1, "buddy": "@door" } ],
            "children": [ { "id": "door", "name": "Door", "components": [ { "type": "Life", "label": "door" } ] } ] } })";

const char* kTower = R"({ "template": "plan/tower",
  "root": { "name": "Tower", "tag": "Building", "rotation": [0, 45, 0], "scale": [2, 2, 2],
            "components": [
              { "type": "Tuned", "stats": { "speed": 4, "label": "tall" }, "numbers": [1, 2, 3], "title": "keep" },
              { "type": "Probe", "buddy": "@back", "friends": ["@back", "@hall"], "waves": [ { "hp": 3 } ],
                "turn": [0, 90, 0], "mode": 2, "tint": "#336699" },
              { "type": "Life", "label": "tower" } ],
            "children": [
              { "id": "hall", "template": "plan/room", "name": "Hall", "position": [0, 2, 0],
                "override": { "Door": { "name": "FrontDoor" }, "Door/Life": { "label": "front" },
                              "Probe": { "count": 5 } },
                "components": [ { "type": "Life", "label": "hall" } ],
                "children": [ { "name": "Annex", "components": [ { "type": "Life", "label": "annex" } ] } ] },
              { "id": "back", "name": "Back", "active": false,
                "components": [ { "type": "Life", "label": "back" }, { "type": "Life", "label": "off", "enabled": false } ] }
            ] } })";

void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// Everything a copy is made of, as text: the tree, the poses, the components in order with their
// enabled flags, and every field as reflection reads it back.
std::string describe(const Object& o, int depth = 0) {
    std::string out(static_cast<size_t>(depth) * 2, ' ');
    const Transform& t = o.transform();
    out += o.name() + " tag=" + o.tag() + (o.activeSelf() ? " active" : " inactive") +
           (o.activeInHierarchy() ? "" : " (hidden)") + " pos=" + Value::ofVec(t.localPosition()).describe() +
           " rot=" + Value::ofVec(t.localEulerAngles()).describe() +
           " scale=" + Value::ofVec(t.localScale()).describe() + "\n";
    for (const auto& c : o.components()) {
        const ComponentType* type = TypeRegistry::of(*c);
        out += std::string(static_cast<size_t>(depth) * 2 + 2, ' ') + (type ? type->name : "?") +
               (c->enabled() ? "" : " (disabled)") + ":";
        if (type)
            for (const FieldInfo& f : type->fields) out += " " + f.name + "=" + f.get(c.get()).describe();
        out += "\n";
    }
    for (const auto& child : o.children()) out += describe(*child, depth + 1);
    return out;
}

std::vector<std::string> takeJournal() {
    std::vector<std::string> lines;
    lines.swap(journal());
    return lines;
}

class TemplatePlans : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        registerAll();
        TypeRegistry::add<Tuned>("Tuned");
    }
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "village-plan-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        writeFile(root / "templates/plan/room.json", kRoom);
        writeFile(root / "templates/plan/tower.json", kTower);
        writeFile(root / "scenes/index.json", R"({ "first": "Plan", "scenes": { "Plan": "plan.json" } })");
        writeFile(root / "scenes/plan.json",
                  R"({ "scene": "Plan", "objects": [ { "template": "plan/tower" } ] })");
        loader = std::make_unique<SceneLoader>(world, root.string());
        journal().clear();
    }
    void TearDown() override {
        loader.reset();
        std::filesystem::remove_all(root);
    }

    std::filesystem::path root;
    World world;
    std::unique_ptr<SceneLoader> loader;
};

TEST_F(TemplatePlans, ACopyIsTheOneTheSceneBuilderMakesForAPlacement) {
    ASSERT_TRUE(loader->loadNow("Plan"));
    Object* placed = world.findByName("Tower");
    ASSERT_NE(placed, nullptr);
    const std::vector<std::string> placedCalls = takeJournal();
    world.frame();
    const std::vector<std::string> placedFirstFrames = takeJournal();

    TemplateRef tower = loader->loadTemplate("plan/tower");
    ASSERT_FALSE(tower.empty());
    Object* copy = instantiate(tower);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(describe(*copy), describe(*placed));
    // Created and enabled in tree order; first-frame calls in creation order, which puts the placed
    // room's own components before the ones its placement adds.
    EXPECT_EQ(takeJournal(), placedCalls);
    world.frame();
    EXPECT_EQ(takeJournal(), placedFirstFrames);
    EXPECT_EQ(placedFirstFrames,
              (std::vector<std::string>{"tower.firstFrame", "room.firstFrame", "front.firstFrame",
                                        "hall.firstFrame", "annex.firstFrame"}));

    // The references of each file scope reach the copy's own objects.
    EXPECT_EQ(copy->getComponent<Probe>()->buddy.get(), copy->findChild("Back"));
    Object* hall = copy->findChild("Hall");
    EXPECT_EQ(hall->getComponent<Probe>()->buddy.get(), hall->findChild("FrontDoor"));
}

TEST_F(TemplatePlans, EachCopyStartsFromTheTemplatesValuesAndKeepsTheComponentsOwnDefaults) {
    TemplateRef tower = loader->loadTemplate("plan/tower");
    ASSERT_FALSE(tower.empty());
    Tuned* first = instantiate(tower)->getComponent<Tuned>();
    first->numbers.push_back(9);
    first->title = "changed";
    first->stats.label = "changed";
    first->stats.hp = 1;

    Tuned* second = instantiate(tower)->getComponent<Tuned>();
    EXPECT_EQ(second->numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(second->title, "keep");
    EXPECT_EQ(second->stats.label, "tall");
    EXPECT_EQ(second->stats.speed, 4.0f);
    EXPECT_EQ(second->stats.hp, 7) << "a field the template does not name keeps the component's default";
}

} // namespace
