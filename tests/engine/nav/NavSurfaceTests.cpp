// tests/engine/nav/NavSurfaceTests.cpp — surfaces in a headless world: what they gather, the mesh
// cache across activations, several levels, failures, queries and the registered names.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/data/TypeRegistry.hpp"
#include "engine/nav/NavTypes.hpp"
#include "tests/engine/nav/NavFixture.hpp"

namespace navtest {
namespace {

using engine::NavAgent;
using engine::NavMeshSurface;

class NavSurfaces : public NavTest {};

TEST_F(NavSurfaces, ReactivatingALevelTakesItsMeshFromTheCache) {
    engine::Object* root = level("Level", 60, {{0, 0, {6, 2, 6}}});
    auto* surface = root->getComponent<NavMeshSurface>();
    NavAgent* a = agent({-10, 0, 0}, root);
    // The level is built once, when endBuild runs the callbacks; adding an agent under the root
    // does not build again.
    ASSERT_EQ(nav->buildCount(), 1);
    // Kept as a bare address, to be compared after the level comes back. The surface lets go of
    // its mesh while it is inactive, so something else has to hold it in between.
    const engine::NavMesh* built = surface->navMesh().get();
    ASSERT_TRUE(built);
    a->setDestination({10, 0, 0});
    frames(30);

    root->setActive(false);
    EXPECT_EQ(nav->liveSurfaceCount(), 0);
    EXPECT_FALSE(surface->navMesh());
    EXPECT_EQ(nav->crowdAgentCount(), 0);
    EXPECT_FALSE(nav->samplePosition({-10, 0, 0}, 1.0f)) << "an inactive level offers no mesh";
    frames(5);

    root->setActive(true);
    EXPECT_EQ(nav->buildCount(), 1) << "same object, same geometry: not built again";
    EXPECT_EQ(surface->navMesh().get(), built);
    EXPECT_EQ(nav->crowdAgentCount(), 1);
    // The destination was set before the level went away and is not set again, so the agent must
    // have kept it. framesUntil gives -1 when the limit runs out, hence the test for above 0.
    EXPECT_GT(framesUntil([&] { return a->hasArrived(); }, 60 * 10), 0) << "its agent walks on";

    // Disabling only the component counts the same.
    surface->setEnabled(false);
    // The count is still 1 after this, so switching the component off and on finds the cached mesh
    // just as the object does.
    surface->setEnabled(true);
    EXPECT_EQ(nav->buildCount(), 1);
}

TEST_F(NavSurfaces, ChangedGeometryIsBuiltAgainAndOnlyActiveEnabledMarkersCount) {
    engine::Object* root = level("Level", 40);
    auto* surface = root->getComponent<NavMeshSurface>();
    // The markers are added while the level is inactive, so the one build at reactivation sees all
    // three and the count goes from 1 to 2.
    root->setActive(false);
    engine::Object* wall = obstacle(root, {0, 0, {4, 2, 4}});
    engine::Object* hidden = obstacle(root, {10, 0, {4, 2, 4}});
    hidden->setActive(false);
    engine::Object* disabled = obstacle(root, {-10, 0, {4, 2, 4}});
    disabled->getComponent<engine::NavObstacle>()->setEnabled(false);

    root->setActive(true);
    EXPECT_EQ(nav->buildCount(), 2);
    EXPECT_FALSE(nav->samplePosition({0, 0, 0}, 0.5f)) << "the new obstacle is carved";
    EXPECT_TRUE(nav->samplePosition({10, 0, 0}, 0.5f)) << "an inactive marker is left out";
    EXPECT_TRUE(nav->samplePosition({-10, 0, 0}, 0.5f)) << "a disabled marker is left out";

    wall->transform().setLocalPosition({0, 1, 15});
    // Off and on again makes the surface gather its markers anew. The same step after the radius
    // change shows that settings, too, are part of what the cache compares.
    surface->setEnabled(false);
    surface->setEnabled(true);
    EXPECT_EQ(nav->buildCount(), 3) << "a moved marker is new geometry";
    EXPECT_TRUE(nav->samplePosition({0, 0, 0}, 0.5f));
    surface->agentRadius = 1.0f;
    surface->setEnabled(false);
    surface->setEnabled(true);
    EXPECT_EQ(nav->buildCount(), 4) << "so are new settings";
}

TEST_F(NavSurfaces, AgentsJoinTheNearestLevelAndWaitWhileTheirLevelIsAway) {
    engine::Object* a = level("A", 40);
    // Level B is centred at x = 200 and covers 180 to 220, far from A's -20 to 20.
    engine::Object* b = level("B", 40, {}, {200, 0, 0});
    EXPECT_TRUE(nav->samplePosition({200, 0, 10}, 0.1f)) << "the level's transform places its mesh";
    // Neither agent has a parent, so position alone decides which level it joins: 195 lies in B
    // and 5 in A.
    NavAgent* onB = agent({195, 0, 0}, nullptr, "OnB");
    NavAgent* onA = agent({5, 0, 0}, nullptr, "OnA");
    ASSERT_TRUE(onA->isOnNavMesh() && onB->isOnNavMesh());
    onB->setDestination({210, 0, 0});

    a->setActive(false);
    EXPECT_FALSE(onA->isOnNavMesh()) << "its level left: it waits";
    EXPECT_TRUE(onB->isOnNavMesh());
    EXPECT_GT(framesUntil([&] { return onB->hasArrived(); }, 60 * 10), 0);
    a->setActive(true);
    // No frame runs between the activation and this check, so waiting agents join during setActive
    // itself.
    EXPECT_TRUE(onA->isOnNavMesh()) << "and joins when it is back";

    b->setActive(false);
    EXPECT_EQ(nav->crowdAgentCount(), 1);
    frames(2);
    // OnB stands near x = 210, so the text is matched only up to the first digit of its position.
    // One line after two frames shows that the warning is not repeated every frame.
    EXPECT_EQ(capture.count("NavAgent on \"OnB\" at (2"), 1) << "the level that is left is far away";
    EXPECT_TRUE(capture.contains("is not within 5 m of a navigation mesh; it waits for one"));
}

TEST_F(NavSurfaces, SurfacesThatGiveNoMeshLeaveAgentsWaiting) {
    struct Case {
        const char* name;
        bool withGround;
        float cellSize;
        const char* line;
    };
    const Case cases[] = {
        {"no markers", false, 0.3f,
         "engine: warning: nav: NavMeshSurface on \"Level\" has no walkable geometry under it (no "
         "NavWalkable)"},
        {"a failing build", true, 0.0f,
         "engine: error: nav: NavMeshSurface on \"Level\" has no navigation mesh; "
         "its agents wait"},
    };
    for (const Case& c : cases) {
        // The fixture's capture serves all cases, so lines of the case before are dropped first.
        capture.clear();
        // Built by hand and not with level(), because cellSize has to be set before endBuild runs
        // the callbacks that build the mesh.
        world.beginBuild();
        engine::Object* root = world.createObject("Level");
        auto* surface = root->addComponent<NavMeshSurface>();
        surface->cellSize = c.cellSize;
        if (c.withGround) {
            engine::Object* ground = world.createObject("Ground", root);
            auto* plane = ground->addComponent<engine::NavWalkable>();
            plane->shape = engine::NavWalkable::Shape::Plane;
            plane->size = {20, 0, 20};
        }
        world.endBuild({root});
        NavAgent* a = agent({0, 0, 0}, root);
        a->setDestination({5, 0, 0});
        frames(5);
        EXPECT_TRUE(capture.has(c.line)) << c.name;
        EXPECT_FALSE(surface->navMesh()) << c.name;
        EXPECT_FALSE(a->isOnNavMesh()) << c.name;
        // The request is kept as pending, neither dropped nor failed, although there is no mesh to
        // plan on.
        EXPECT_TRUE(a->pathPending()) << c.name;

        // Read anew in each case, as the count belongs to the system and goes on across cases.
        const int builds = nav->buildCount();
        root->setActive(false);
        root->setActive(true);
        // The failed result is remembered as well; otherwise a broken level would repeat its build
        // at each activation.
        EXPECT_EQ(nav->buildCount(), builds) << c.name << ": the same input is not tried again";
        world.destroyAll();
    }
}

TEST_F(NavSurfaces, SystemQueriesUseTheLiveMeshes) {
    const Box box{0, 0, {6, 2, 6}};
    level("Level", 60, {box});
    // The straight line runs through the box, which covers -3 to 3, so the path needs a corner
    // besides its two ends.
    auto path = nav->findPath({-15, 0, 0}, {15, 0, 0});
    ASSERT_GE(path.size(), 3u);
    for (size_t i = 1; i < path.size(); ++i) EXPECT_FALSE(crosses(path[i - 1], path[i], box.footprint()));
    // The probe hangs 1.5 m above the ground, within the 2 m reach, and the answer is put down on
    // the mesh at height 0.
    auto p = nav->samplePosition({20, 1.5f, 3}, 2.0f);
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->y, 0.0f, 1e-3f);
    // The plane ends at x = 30, 70 m short of the start.
    EXPECT_TRUE(nav->findPath({100, 0, 0}, {0, 0, 0}).empty()) << "no mesh near the start";
}

TEST_F(NavSurfaces, TheComponentsAreRegisteredByTheNamesSceneDataUses) {
    engine::registerNavTypes();
    struct Case {
        const char* type;
        // Compared as a whole vector, so the order of the fields and any extra field matter as
        // well as the names.
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {"NavMeshSurface", {"cellSize", "cellHeight", "agentRadius", "agentHeight", "maxClimb", "maxSlope"}},
        {"NavWalkable", {"shape", "size"}},
        {"NavObstacle", {"size"}},
        {"NavAgent",
         {"speed", "acceleration", "angularSpeed", "radius", "height", "stoppingDistance", "isStopped"}},
    };
    for (const Case& c : cases) {
        const engine::ComponentType* type = engine::TypeRegistry::find(c.type);
        // Asserted, because type is dereferenced in the following lines.
        ASSERT_TRUE(type) << c.type;
        ASSERT_TRUE(type->create) << c.type;
        std::vector<std::string> names;
        for (const auto& f : type->fields) names.push_back(f.name);
        EXPECT_EQ(names, c.fields) << c.type;
    }
}

} // namespace
} // namespace navtest
