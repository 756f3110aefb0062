// tests/engine/data/SceneLoaderTest.cpp — scenes loaded by name at the start of a frame, built whole first.
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/data/SceneLoader.hpp"
#include "tests/engine/data/Fixtures.hpp"

namespace {

using namespace engine;
using namespace fixtures;

// No scene is loaded here, unlike in the template tests, because when and how a load happens is
// what these tests examine.
class SceneLoading : public ::testing::Test {
protected:
    void SetUp() override {
        registerAll();
        // The journal is reached through a free function and outlives the fixture, so entries of
        // an earlier test would otherwise show up in this one.
        journal().clear();
    }
    World world;
    // The loader receives world, so it must be declared after it and is destroyed before it.
    SceneLoader loader{world, assets()};
};

TEST_F(SceneLoading, TheIndexNamesTheFirstScene) {
    EXPECT_TRUE(loader.hasIndex());
    EXPECT_EQ(loader.firstScene(), "Alpha");
    EXPECT_TRUE(loader.hasScene("Spawn"));
    // Scenes are known by their name in the index; the file behind a name is not a second name for
    // it.
    EXPECT_FALSE(loader.hasScene("alpha.json"));
}

TEST_F(SceneLoading, ALoadIsCarriedOutAtTheStartOfTheNextFrameAndSparesKeptObjects) {
    // This only records a request. The next frame carries it out, which is why the object is still
    // missing on the following line.
    world.loadScene(loader.firstScene());
    EXPECT_EQ(world.findByName("AlphaThing"), nullptr) << "nothing happens before the frame";
    world.frame();
    ASSERT_NE(world.findByName("AlphaThing"), nullptr);
    EXPECT_EQ(world.sceneName(), "Alpha");
    EXPECT_TRUE(noted("alpha.firstFrame")) << "a load in step 1 gets its first-frame calls in that frame";

    // The object must be marked before the frame that changes the scene, since that frame destroys
    // what is not kept.
    world.keepAlive(world.findByName("Services"));
    world.loadScene("Beta");
    world.loadScene("Gamma"); // the last request of a frame wins
    // Requests have no effect until the frame runs, so clearing here leaves the journal with just
    // the calls of the scene change.
    journal().clear();
    world.frame();

    EXPECT_EQ(world.sceneName(), "Gamma");
    EXPECT_NE(world.findByName("Services"), nullptr);
    EXPECT_EQ(world.findByName("AlphaThing"), nullptr);
    EXPECT_EQ(world.findByName("AlphaChild"), nullptr);
    EXPECT_EQ(world.findByName("BetaThing"), nullptr);
    ASSERT_NE(world.findByName("GammaThing"), nullptr);
    EXPECT_FALSE(noted("services.disabled"));
    // Beta was not built and then replaced: its request was overwritten before anything acted on
    // it, so none of its objects were created.
    EXPECT_FALSE(noted("beta.created"));
    EXPECT_LT(indexOf("alpha.disabled"), indexOf("alpha.destroyed"));
    // The last thing checked of the old scene is a child's destruction, so the old tree is taken
    // down, children included, before the new scene's created calls begin.
    EXPECT_LT(indexOf("alphaChild.destroyed"), indexOf("gamma.created")) << "the old scene goes first";
    EXPECT_LT(indexOf("gamma.created"), indexOf("gamma.enabled"));
}

TEST_F(SceneLoading, AnUnknownNameKeepsTheCurrentSceneWithOneErrorLine) {
    // Gamma is loaded before the log capture starts, so the capture holds only what the bad
    // request writes.
    ASSERT_TRUE(loader.loadNow("Gamma"));
    LogCapture log;
    world.loadScene("Nope");
    world.frame();
    // The whole log is compared, not searched, so a second line about the same failure would fail
    // the test.
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"engine: error: scene: no scene named \"Nope\" in the scene index"});
    EXPECT_EQ(world.sceneName(), "Gamma");
    EXPECT_NE(world.findByName("GammaThing"), nullptr);

    // A file name is not a scene name: names never become paths.
    log.clear();
    world.loadScene("gamma.json");
    world.frame();
    EXPECT_TRUE(log.has("engine: error: scene: no scene named \"gamma.json\" in the scene index"));
    EXPECT_NE(world.findByName("GammaThing"), nullptr);
}

// Loads are carried out at the start of a frame, before the every-frame calls. A request made in
// such a call has therefore missed its turn: the first frame ends still in "Ask", and the second
// one swaps to "Beta" and makes its first-frame calls.
TEST_F(SceneLoading, ARequestMadeDuringAFrameWaitsForTheNextFrame) {
    ASSERT_TRUE(loader.loadNow("Ask"));
    world.frame(); // the Requester asks for "Beta" in its every-frame call
    EXPECT_EQ(world.sceneName(), "Ask");
    EXPECT_NE(world.findByName("Asker"), nullptr);
    world.frame();
    EXPECT_EQ(world.sceneName(), "Beta");
    EXPECT_EQ(world.findByName("Asker"), nullptr);
    EXPECT_TRUE(noted("beta.firstFrame"));
}

TEST_F(SceneLoading, TheWholeSceneIsBuiltBeforeAnyCreatedCall) {
    // loadNow works at once, with no frame in between. The journal's single line shows both halves
    // of the rule: Second could be found with its value 7 in place, and its own created call had
    // not run yet.
    ASSERT_TRUE(loader.loadNow("Reach"));
    // First's created callback reached Second, later in the file, and Second's Target with its value.
    EXPECT_EQ(journal(), std::vector<std::string>{"reached Second 7 (not created yet)"});
}

TEST_F(SceneLoading, ASceneWithAnErrorIsNotLoadedAtAll) {
    ASSERT_TRUE(loader.loadNow("Alpha"));
    journal().clear();
    LogCapture log;
    world.loadScene("Broken");
    world.frame();

    // The error is found by the trial build (the reference resolves only against built objects), yet
    // the current scene was never touched and nothing of the broken one exists.
    std::string file = assets() + "/scenes/broken.json";
    EXPECT_TRUE(
        log.has("engine: error: scene: " + file +
                ":/objects/2/components/0/target (line 5): object \"@plain\" has no Target component"));
    // A failed load writes a line for the fault itself and then this summary with the number of
    // errors.
    EXPECT_TRUE(log.has("engine: error: scene: \"Broken\" not loaded (1 error); the current scene stays"));
    EXPECT_EQ(world.sceneName(), "Alpha");
    EXPECT_NE(world.findByName("AlphaThing"), nullptr);
    EXPECT_EQ(world.findByName("FineThing"), nullptr);
    EXPECT_EQ(world.findByName("Needy"), nullptr);
    // Teardown must not start until the new scene has been built successfully; a disabled call
    // here would mean the old scene was already being dismantled.
    EXPECT_FALSE(noted("alpha.disabled"));
    EXPECT_FALSE(noted("fine.created"));
}

TEST_F(SceneLoading, LoadingTheSameSceneAgainBuildsAFreshCopy) {
    ASSERT_TRUE(loader.loadNow("Gamma"));
    // A Ref turns false once its object is destroyed. A raw pointer could not show that, and the
    // new object has the same name.
    Ref<Object> before = world.findByName("GammaThing")->ref();
    journal().clear();
    ASSERT_TRUE(loader.loadNow("Gamma"));
    EXPECT_FALSE(before) << "the old copy was destroyed";
    EXPECT_NE(world.findByName("GammaThing"), nullptr);
    // Loading the current scene again is not skipped. The old copy is disabled and destroyed
    // first, then the new one is created and enabled, with nothing else in between.
    EXPECT_EQ(journal(), (std::vector<std::string>{"gamma.disabled", "gamma.destroyed", "gamma.created",
                                                   "gamma.enabled"}));
}

// The fixture is not used because its loader reads the good assets. The index is read in the
// loader's constructor, so the log capture has to exist before the loader does.
TEST(SceneIndex, AMissingIndexIsAnErrorAndNoSceneLoads) {
    registerAll();
    World world;
    LogCapture log;
    SceneLoader loader(world, std::string(ENGINE_DATA_FIXTURES) + "/no-such-assets");
    EXPECT_FALSE(loader.hasIndex());
    EXPECT_TRUE(log.contains("no-such-assets/scenes/index.json: cannot read the scene index"));
    // A loader without an index can still be called; it answers false instead of loading.
    EXPECT_FALSE(loader.loadNow("Alpha"));
}

TEST(SceneIndex, FileNamesThatCouldLeaveTheScenesFolderAreRefused) {
    registerAll();
    World world;
    LogCapture log;
    std::string index = std::string(ENGINE_DATA_FIXTURES) + "/bad-index/scenes/index.json";
    // One pass over this index reports three faults: two bad file names and a first scene that is
    // not listed. Reading therefore goes on after the first error.
    SceneLoader loader(world, std::string(ENGINE_DATA_FIXTURES) + "/bad-index");
    EXPECT_FALSE(loader.hasIndex());
    EXPECT_TRUE(log.contains(index + ":/scenes/Sneaky (line 4): bad scene file name \"../../secrets.json\""));
    EXPECT_TRUE(log.contains(index + ":/scenes/Odd (line 5): bad scene file name \"menu.txt\""));
    EXPECT_TRUE(log.contains(index + ":/first (line 1): the first scene \"Menu\" is not in \"scenes\""));
    EXPECT_FALSE(loader.hasScene("Sneaky"));
    // One bad entry rejects the whole index, so scenes listed beside it cannot be loaded either.
    EXPECT_FALSE(loader.hasScene("Main")) << "an index with errors registers nothing";
}

} // namespace
