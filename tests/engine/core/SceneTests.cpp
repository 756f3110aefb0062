// tests/engine/core/SceneTests.cpp — scene loads at the start of a frame, objects kept alive, find-first.
#include <gtest/gtest.h>

#include "tests/engine/core/CoreFixture.hpp"

namespace coretest {
namespace {

using engine::Object;
using engine::Ref;
using engine::World;

// Checks how the world swaps scenes and searches them. A load request is only stored; the next
// frame hands its name to the loader callback, which itself unloads the old scene and names the
// new one. Unloading spares roots marked as kept alive. The journal filled by the recorders shows
// which callbacks ran and in what order.
class Scenes : public CoreTest {};

// No test attaches this type, so a search for it must come back null.
class NeverAdded : public engine::Component {};

TEST_F(Scenes, UnloadDestroysRootsNotKeptAliveWithCallbacksAndSparesKeptOnes) {
    Object* kept = make("Kept");
    Object* keptChild = make("KeptChild", kept);
    record(keptChild, "KeptChild")->recordFrames = false;
    Object* level = make("Level");
    record(level, "Level")->recordFrames = false;
    record(make("LevelChild", level), "LevelChild")->recordFrames = false;
    Object* asked = make("Asked");
    record(make("AskedChild", asked), "AskedChild")->recordFrames = false;
    world.keepAlive(keptChild); // marks its root
    world.keepAlive(asked);
    EXPECT_TRUE(kept->isKeptAlive());
    EXPECT_TRUE(keptChild->isKeptAlive());
    EXPECT_FALSE(level->isKeptAlive());
    world.frame();
    Ref<Object> levelRef = level->ref();
    // Drops the callbacks from creation and the first frame, so that the comparison below sees
    // those of the unload alone.
    journal.clear();

    world.unloadScene();
    // The whole subtree is disabled before any of it is destroyed, parent before child in both
    // passes.
    EXPECT_EQ(journal,
              (Journal{"Level.disabled", "LevelChild.disabled", "Level.destroyed", "LevelChild.destroyed"}));
    EXPECT_FALSE(levelRef);
    ASSERT_EQ(world.roots().size(), 2u);
    EXPECT_EQ(world.roots()[0].get(), kept);
    EXPECT_EQ(world.roots()[1].get(), asked);
}

TEST_F(Scenes, ALoadRequestedDuringAFrameIsCarriedOutAtTheStartOfTheNextAndTheLastRequestWins) {
    std::vector<std::string> loads;
    world.setSceneLoader([&](World& w, const std::string& name) {
        loads.push_back(name + " at frame " + std::to_string(w.frameCount()));
        w.unloadScene();
        w.setSceneName(name);
        return true;
    });
    world.loadScene("First");
    EXPECT_TRUE(world.hasPendingSceneLoad());
    world.frame();
    EXPECT_EQ(world.sceneName(), "First");
    EXPECT_FALSE(world.hasPendingSceneLoad());

    Recorder* r = record(make("Old"), "Old");
    r->recordFrames = false;
    // Both requests come in the update of frame 2, and the second replaces the first. Frame 3 then
    // calls the loader once, with "Third", and that unload removes this recorder before it can ask
    // again.
    r->action = [&](std::string_view cb) {
        if (cb != "update") return;
        world.loadScene("Second");
        world.loadScene("Third");
    };
    world.frame();
    EXPECT_EQ(world.sceneName(), "First") << "not during the frame that asked";
    world.frame();
    EXPECT_EQ(loads, (std::vector<std::string>{"First at frame 1", "Third at frame 3"}));
    EXPECT_EQ(world.sceneName(), "Third");
    EXPECT_EQ(only(journal, {"disabled", "destroyed"}), (Journal{"Old.disabled", "Old.destroyed"}));
}

// A window leaves the load frame undrawn (its first-frame calls have not all run); a load that
// failed kept the old scene, which is drawn as usual.
TEST_F(Scenes, OnlyTheFrameThatLoadedASceneIsMarkedAsSuch) {
    // The loader captures this by reference, so changing it later makes the same loader report
    // failure.
    bool succeed = true;
    world.setSceneLoader([&](World& w, const std::string& name) {
        if (succeed) w.setSceneName(name);
        return succeed;
    });
    world.loadScene("Menu");
    world.frame();
    EXPECT_TRUE(world.sceneLoadedThisFrame());
    world.frame();
    EXPECT_FALSE(world.sceneLoadedThisFrame()) << "the frame after";
    succeed = false;
    world.loadScene("Broken");
    world.frame();
    EXPECT_FALSE(world.sceneLoadedThisFrame()) << "a load that kept the current scene";
}

TEST_F(Scenes, ALoadWithoutALoaderWritesAnErrorLine) {
    world.loadScene("Menu");
    world.frame();
    EXPECT_EQ(errors(), (std::vector<std::string>{"engine: error: scene: no scene loader to load \"Menu\""}));
}

// The search skips components that are disabled or sit on an inactive object. First's own disabled
// recorder and the one under Inactive both precede InDeep in scene order, yet InDeep is the
// result.
TEST_F(Scenes, FindFirstReturnsTheFirstLiveComponentInSceneOrder) {
    Object* first = make("First");
    Object* inactive = make("Inactive", first, false);
    record(inactive, "InInactive");
    record(first, "Disabled", /*enabled=*/false);
    Object* deep = make("Deep", make("Middle", first));
    Recorder* inDeep = record(deep, "InDeep");
    Object* second = make("Second");
    Recorder* inSecond = record(second, "InSecond");

    EXPECT_EQ(world.findFirst<Recorder>(), inDeep) << "depth first: a child of the first root comes first";
    deep->setActive(false);
    EXPECT_EQ(world.findFirst<Recorder>(), inSecond);
    inSecond->setEnabled(false);
    EXPECT_EQ(world.findFirst<Recorder>(), nullptr);
    // Counts InInactive, Disabled, InDeep and InSecond, none of which is live by now.
    EXPECT_EQ(world.findAll<Recorder>(/*includeNotLive=*/true).size(), 4u);
    EXPECT_EQ(world.findFirst<NeverAdded>(), nullptr);
}

} // namespace
} // namespace coretest
