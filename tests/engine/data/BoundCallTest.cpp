// tests/engine/data/BoundCallTest.cpp — bound calls from scene data, run through their CallList.
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/data/SceneLoader.hpp"
#include "tests/engine/data/Fixtures.hpp"

namespace {

using namespace engine;
using namespace fixtures;

// Loads the "Calls" scene into a new world for each test and picks out the component whose onClick
// list the tests invoke. The journal is shared by the whole process, so it is cleared once loading
// is done and holds only what the calls write.
class BoundCalls : public ::testing::Test {
protected:
    void SetUp() override {
        registerAll();
        ASSERT_TRUE(loader.loadNow("Calls"));
        clicker = world.findByName("Button")->getComponent<Clicker>();
        ASSERT_NE(clicker, nullptr);
        journal().clear();
    }
    World world;
    // Declared after world because it is built from it; members are destroyed in reverse, so the
    // loader goes first.
    SceneLoader loader{world, assets()};
    Clicker* clicker = nullptr;
};

TEST_F(BoundCalls, EachArgumentKindAndSetActiveRunInOrder) {
    LogCapture log;
    clicker->onClick.invoke();
    // Eight calls leave six lines: setActive shows on the panel instead, and boom throws before
    // noting anything.
    EXPECT_EQ(journal(), (std::vector<std::string>{"ping", "setCount 3", "setSpeed 2.500000", "setFlag true",
                                                   "setLabel hello", "ping"}));
    EXPECT_FALSE(world.findByName("Panel")->activeSelf());
    // The fault in boom ended that call only, with one line naming the component and the method.
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"engine: error: Caller.boom: the thing to blow up is gone"});
}

TEST_F(BoundCalls, ACallWhoseTargetIsGoneWritesOneLineAndTheNextStillRuns) {
    Object* caller = world.findByName("CallerThing");
    Object* panel = world.findByName("Panel");
    world.destroy(panel);
    world.frame();
    LogCapture log;
    clicker->onClick.invoke();
    EXPECT_EQ(log.count("setActive: referenced object was destroyed"), 1);
    EXPECT_EQ(journal().back(), "ping") << "the call after the failed one ran";

    world.destroy(caller);
    world.frame();
    // Drops the lines of the first invoke. With the panel and the caller both gone, each call in
    // the list now has a missing target.
    log.clear();
    clicker->onClick.invoke();
    EXPECT_EQ(log.count("engine: error: "), 8) << "one line for each of the eight calls, no more";
}

TEST_F(BoundCalls, TheListReadsBackThroughReflection) {
    const ComponentType* type = TypeRegistry::of(*clicker);
    Value v = type->field("onClick")->get(clicker);
    ASSERT_EQ(v.items.size(), 8u);
    Caller* caller = world.findByName("CallerThing")->getComponent<Caller>();
    EXPECT_EQ(v.items[1].field("target")->component.get(), caller);
    EXPECT_EQ(v.items[1].field("method")->text, "setCount");
    EXPECT_EQ(v.items[1].field("arg")->integer, 3);
    // ping takes no argument, so its record has no "arg" at all, and looking it up gives null.
    EXPECT_EQ(v.items[0].field("arg"), nullptr);
    // A call on an object is recorded under "object", one on a component's method under "target".
    EXPECT_EQ(v.items[6].field("object")->object.get(), world.findByName("Panel"));
    EXPECT_TRUE(clicker->onClick.includes(caller, "setLabel"));
}

} // namespace
