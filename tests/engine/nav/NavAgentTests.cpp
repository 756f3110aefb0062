// tests/engine/nav/NavAgentTests.cpp — agents in a headless world: travel, arrival, halting, teleports,
// joining and leaving the crowd with their objects.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/engine/nav/NavFixture.hpp"

namespace navtest {
namespace {

using engine::NavAgent;

// Agents are placed on a level, given a goal with setDestination and stepped with world.frame();
// the tests then read position, velocity and path state. Planning and movement happen inside the
// frame, so a new goal is pending until the next one, while joining or leaving the mesh shows at
// once. Frame limits are written as 60 times a number of seconds. Loops over several cases call
// destroyAll at the end of each pass so that the next starts with its own level and agent.
class NavAgents : public NavTest {};

TEST_F(NavAgents, AnAgentArrivesWithinItsStoppingDistanceAndStops) {
    for (float stopping : {0.0f, 1.5f}) {
        level("Level " + std::to_string(stopping));
        NavAgent* a = agent({-10, 0, 0});
        a->stoppingDistance = stopping;
        const Vec3 goal{10, 0, 5};
        ASSERT_TRUE(a->setDestination(goal));
        EXPECT_TRUE(a->pathPending()) << "planned in the next crowd step";
        // Infinite while unplanned, so that code comparing the remaining distance with a threshold
        // does not take a fresh order for an arrival.
        EXPECT_EQ(a->remainingDistance(), std::numeric_limits<float>::infinity());

        world.frame();
        EXPECT_TRUE(a->hasPath());
        EXPECT_NEAR(a->remainingDistance(), engine::distance({-10, 0, 0}, goal), 0.2f);

        // 20.6 m at 3.5 m/s: about six seconds, with the start and the slow-down.
        int taken = framesUntil([&] { return a->hasArrived(); }, 60 * 12);
        ASSERT_GT(taken, 0) << "stopping distance " << stopping;
        // With a stopping distance of 1.5 there are still about 19.1 m to walk, or 5.5 s at 3.5
        // m/s, so five seconds is a lower bound for both passes.
        EXPECT_GT(taken, 60 * 5) << "not faster than its speed";
        EXPECT_FALSE(a->hasPath());
        frames(60);
        const Vec3 at = a->transform().position();
        // Allows 0.1 m from the goal when the stopping distance is 0, and 1.55 m when it is 1.5.
        EXPECT_LE(engine::distance(at, goal), std::max(stopping, 0.05f) + 0.05f) << stopping;
        EXPECT_NEAR(at.y, 0.0f, 1e-3f) << "on the ground";
        EXPECT_LT(a->velocity().length(), 0.01f) << "stopped";
        frames(30);
        EXPECT_EQ(a->transform().position(), at) << "and stays";
        world.destroyAll();
    }
}

TEST_F(NavAgents, AnAgentWalksAroundAnObstacleFacingWhereItGoes) {
    const Box box{0, 0, {8, 2, 8}};
    level("Level", 100, {box});
    NavAgent* a = agent({-15, 0, 0.3f});
    // The straight line to the goal runs through the origin, where the box stands, so the agent
    // has to leave it to arrive.
    ASSERT_TRUE(a->setDestination({15, 0, -0.3f}));
    int facing = 0, moving = 0;
    int taken = framesUntil(
        [&] {
            const Vec3 p = a->transform().position();
            // Checked in every frame, not just at the end. The agent's centre has to keep its
            // radius away from the box, with 0.1 m of slack.
            EXPECT_FALSE(box.footprint().contains(p, a->radius - 0.1f)) << p.x << ", " << p.z;
            const Vec3 v = a->velocity();
            // At low speed the direction of the velocity says little, so slow frames are not
            // counted.
            if (v.length() > 1.0f) {
                ++moving;
                // A dot product above 0.9 means within about 26 degrees. The 80 percent asked for
                // below leaves frames for turning at the start and at corners.
                if (engine::dot(a->transform().forward(), v.normalized()) > 0.9f) ++facing;
            }
            return a->hasArrived();
        },
        60 * 20);
    EXPECT_GT(taken, 0);
    EXPECT_GT(facing, moving * 8 / 10) << "turned towards its velocity most of the way";
    EXPECT_LT(engine::distance(a->transform().position(), {15, 0, -0.3f}), 0.1f);
}

TEST_F(NavAgents, SpeedZeroOrStoppedHaltsAtOnceAndSettingItBackResumes) {
    struct Case {
        const char* name;
        // Plain function pointers are enough, because the lambdas in the table capture nothing.
        void (*halt)(NavAgent&);
        void (*resume)(NavAgent&);
    };
    const Case cases[] = {
        {"speed 0", [](NavAgent& a) { a.speed = 0; }, [](NavAgent& a) { a.speed = 3.5f; }},
        {"isStopped", [](NavAgent& a) { a.isStopped = true; }, [](NavAgent& a) { a.isStopped = false; }},
    };
    for (const Case& c : cases) {
        level(std::string("Level ") + c.name);
        NavAgent* a = agent({-10, 0, 0});
        const Vec3 start = a->transform().position();
        // Halted before the goal is set: the path must still be planned, only not walked.
        c.halt(*a);
        a->setDestination({10, 0, 0});
        frames(120);
        EXPECT_EQ(a->transform().position(), start) << c.name << ": never moved";
        EXPECT_TRUE(a->hasPath()) << c.name << ": the path is kept";

        c.resume(*a);
        frames(60);
        const Vec3 moving = a->transform().position();
        // One second at 3.5 m/s would cover up to 3.5 m; asking for 1 m leaves room for speeding
        // up.
        EXPECT_GT(moving.x, start.x + 1.0f) << c.name << ": resumed";

        c.halt(*a);
        // The halt is set between frames, so the resting position is read after the frame that
        // acts on it. From there on it must not change at all.
        world.frame();
        const Vec3 halted = a->transform().position();
        frames(30);
        EXPECT_EQ(a->transform().position(), halted) << c.name << ": halted mid-way at once";
        EXPECT_EQ(a->velocity(), Vec3{}) << c.name;

        c.resume(*a);
        EXPECT_GT(framesUntil([&] { return a->hasArrived(); }, 60 * 10), 0) << c.name;
        world.destroyAll();
    }
}

TEST_F(NavAgents, NothingMovesAtTimeScaleZero) {
    level("Level");
    NavAgent* a = agent({0, 0, 0});
    a->setDestination({10, 0, 0});
    frames(30);
    const Vec3 at = a->transform().position();
    world.setTimeScale(0);
    frames(30);
    EXPECT_EQ(a->transform().position(), at);
    // The goal is not given again, so moving on shows that it outlived the pause.
    world.setTimeScale(1);
    frames(2);
    EXPECT_GT(a->transform().position().x, at.x);
}

TEST_F(NavAgents, SettingThePositionFromGameCodeTeleportsTheAgent) {
    level("Level");
    NavAgent* a = agent({-10, 0, 0});
    a->setDestination({10, 0, 0});
    frames(30);
    // The jump is sideways to the line of travel. Had the crowd written its own position back, z
    // would be near 0 after the frame instead of near 20.
    a->transform().setPosition({5, 0.7f, 20}); // off the ground a little: snapped down
    world.frame();
    const Vec3 p = a->transform().position();
    EXPECT_NEAR(p.z, 20.0f, 0.2f) << "walks on from where it was put, not from its old place";
    EXPECT_NEAR(p.y, 0.0f, 1e-3f);
    EXPECT_TRUE(a->hasPath()) << "keeps its destination";
    EXPECT_GT(framesUntil([&] { return a->hasArrived(); }, 60 * 10), 0);
    EXPECT_NEAR(a->transform().position().z, 0.0f, 0.1f);
}

TEST_F(NavAgents, DeactivationLeavesTheCrowdReactivationJoinsAgainAndDestructionIsSafe) {
    level("Level");
    NavAgent* a = agent({-10, 0, 0});
    // The second agent shows that the counts drop by one only, and that the crowd still works
    // after its neighbour is gone.
    NavAgent* other = agent({-10, 0, 5}, nullptr, "Other");
    ASSERT_EQ(nav->crowdAgentCount(), 2);
    a->setDestination({10, 0, 0});
    frames(30);

    a->object().setActive(false);
    // Checked without a frame in between: deactivating takes the agent out at once, and activating
    // it below puts it back just as directly.
    EXPECT_EQ(nav->crowdAgentCount(), 1);
    EXPECT_FALSE(a->isOnNavMesh());
    const Vec3 left = a->transform().position();
    frames(30);
    EXPECT_EQ(a->transform().position(), left) << "an inactive agent is not moved";

    a->object().setActive(true);
    EXPECT_EQ(nav->crowdAgentCount(), 2);
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_GT(framesUntil([&] { return a->hasArrived(); }, 60 * 10), 0) << "goes on to its destination";

    world.destroy(&a->object());
    // The counts are read after a frame has run on the destroyed object; both must then hold the
    // other agent alone.
    world.frame();
    EXPECT_EQ(nav->crowdAgentCount(), 1);
    EXPECT_EQ(nav->agentCount(), 1);
    other->setDestination({0, 0, 5});
    EXPECT_GT(framesUntil([&] { return other->hasArrived(); }, 60 * 10), 0) << "the crowd goes on";
}

TEST_F(NavAgents, AnAgentLiveBeforeItsSurfaceJoinsWhenTheSurfaceComesUp) {
    NavAgent* a = agent({3, 0, 3});
    // With no mesh to check against, the goal is accepted and stays pending until a surface comes
    // up.
    a->setDestination({-3, 0, -3});
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_TRUE(a->pathPending());
    frames(5);
    EXPECT_TRUE(capture.lines().empty()) << "no mesh at all yet is not worth a line";

    level("Level");
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_GT(framesUntil([&] { return a->hasArrived(); }, 60 * 10), 0)
        << "with the destination it was given";
}

TEST_F(NavAgents, AnAgentFarFromEveryMeshWaitsWithOneWarning) {
    level("Level", 20);
    NavAgent* a = agent({0, 0, 40});
    frames(10);
    EXPECT_FALSE(a->isOnNavMesh());
    // Ten frames ran, yet the line must appear exactly once: the warning is not repeated while the
    // agent waits.
    EXPECT_EQ(
        capture.count("engine: warning: nav: NavAgent on \"Agent\" at (0.00, 0.00, 40.00) is not within "
                      "5 m of a navigation mesh; it waits for one"),
        1);
    a->transform().setPosition({0, 0, 8});
    world.frame();
    EXPECT_TRUE(a->isOnNavMesh()) << "joins once put near a mesh";
}

TEST_F(NavAgents, ADestinationOffTheMeshIsRefusedAndTheCurrentPathKept) {
    level("Level", 20);
    NavAgent* a = agent({-5, 0, 0});
    ASSERT_TRUE(a->setDestination({5, 0, 0}));
    EXPECT_FALSE(a->setDestination({100, 0, 0}));
    // The extra parentheses are needed because the preprocessor would otherwise split the braced
    // Vec3 at its commas into several macro arguments.
    EXPECT_EQ(a->destination(), (Vec3{5, 0, 0}));
    EXPECT_TRUE(a->setDestination({5, 3.0f, 0})) << "a little above the mesh is snapped down";
    EXPECT_GT(framesUntil([&] { return a->hasArrived(); }, 60 * 10), 0);
    EXPECT_NEAR(a->transform().position().y, 0.0f, 1e-3f);
}

TEST_F(NavAgents, AskingForTheSameDestinationEveryFrameDoesNotHoldTheAgentBack) {
    level("Level");
    NavAgent* once = agent({-10, 0, 10}, nullptr, "Once");
    // Both walk 20 m on parallel lines, so their arrival frames can be compared directly.
    NavAgent* every = agent({-10, 0, -10}, nullptr, "Every");
    once->setDestination({10, 0, 10});
    int frameOnce = -1, frameEvery = -1;
    for (int i = 1; i <= 60 * 10 && (frameOnce < 0 || frameEvery < 0); ++i) {
        every->setDestination({10, 0, -10});
        world.frame();
        if (frameOnce < 0 && once->hasArrived()) frameOnce = i;
        if (frameEvery < 0 && every->hasArrived()) frameEvery = i;
    }
    ASSERT_GT(frameOnce, 0);
    // If each call threw away the path and planned anew, this agent would come in late or never; a
    // frame still at -1 fails here too.
    EXPECT_NEAR(frameEvery, frameOnce, 2);
    every->setDestination({10, 0, -10});
    // No frame runs in between, so repeating the same goal must not turn an arrived agent back to
    // pending.
    EXPECT_TRUE(every->hasArrived()) << "asking again once there keeps it there";
}

TEST_F(NavAgents, ResetPathStopsTheAgent) {
    level("Level");
    NavAgent* a = agent({-10, 0, 0});
    a->setDestination({10, 0, 0});
    frames(60);
    a->resetPath();
    EXPECT_FALSE(a->hasDestination());
    // Zero, not the infinity of a pending path: without a destination there is nothing left to
    // walk.
    EXPECT_EQ(a->remainingDistance(), 0.0f);
    // Gives the agent a second to come to rest before its position is taken as final.
    frames(60);
    const Vec3 at = a->transform().position();
    frames(10);
    EXPECT_EQ(a->transform().position(), at);
    EXPECT_LT(at.x, 0.0f) << "stopped about where it was";
}

TEST_F(NavAgents, ASystemInstalledLateAdoptsWhatIsLiveAndOneDestroyedEarlyLeavesAgentsInert) {
    // Removes the fixture's system first, so the surface and the agent go live with nothing to
    // register with.
    nav.reset();
    engine::Object* root = level("Level");
    NavAgent* a = agent({-5, 0, 0});
    a->setDestination({5, 0, 0});
    EXPECT_FALSE(a->isOnNavMesh());

    // Installing has to find the surface and the agent already in the world; the checks that
    // follow run before any frame.
    nav = engine::NavSystem::install(world);
    EXPECT_EQ(engine::NavSystem::of(world), nav.get());
    EXPECT_EQ(engine::NavSystem::current(), nav.get());
    EXPECT_EQ(nav->liveSurfaceCount(), 1);
    EXPECT_TRUE(root->getComponent<engine::NavMeshSurface>()->navMesh());
    EXPECT_TRUE(a->isOnNavMesh());
    frames(30);
    EXPECT_GT(a->transform().position().x, -5.0f);

    nav.reset();
    // Destroying the system must at once clear what agents and surfaces hold of it.
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_FALSE(root->getComponent<engine::NavMeshSurface>()->navMesh());
    const Vec3 at = a->transform().position();
    frames(10);
    EXPECT_EQ(a->transform().position(), at);
    // No expectation follows: switching the agent off and on and destroying it must simply run
    // without a system to report to.
    a->object().setActive(false);
    a->object().setActive(true);
    world.destroy(&a->object());
    world.frame();
}

} // namespace
} // namespace navtest
