// tests/engine/graphics/SceneGraphicsTest.cpp — live lists follow liveness; draw order, the light, the
// fog, the blob shadows and the clear colour they give.
#include "engine/graphics/SceneGraphics.hpp"

#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/graphics/BlobShadow.hpp"
#include "engine/graphics/Camera.hpp"
#include "engine/graphics/FogSettings.hpp"
#include "engine/graphics/Light.hpp"
#include "engine/graphics/MeshRenderer.hpp"
#include "engine/graphics/SceneRenderer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace engine;

namespace {

// True when the pointer stands in the list exactly once, so an entry added twice fails just as a
// missing one does. The item is compared by address and not read, which lets a caller ask about a
// component that has already been destroyed.
template <class T>
bool listed(const std::vector<T*>& list, const T* item) {
    return std::count(list.begin(), list.end(), item) == 1;
}

// The lists sit behind a unique_ptr so that a test can drop and rebuild them while the world and
// its components live on. `world` is declared first because the lists refer to it: members are
// destroyed in reverse order, so the lists go before the world.
class SceneGraphicsTest : public testing::Test {
protected:
    template <class T>
    T* make(const std::string& name, Object* parent = nullptr) {
        // Each call makes a new object for its component, so the order of calls is the creation
        // order that the tie-breaking tests rely on.
        return world.createObject(name, parent)->addComponent<T>();
    }

    World world;
    std::unique_ptr<SceneGraphics> scene = std::make_unique<SceneGraphics>(world);
};

// Each kind of scene component, through one generic check.
template <class T>
void checkLiveness(World& world, SceneGraphics& scene,
                   const std::vector<T*>& (SceneGraphics::*list)() const) {
    // The component sits on a child so that switching off the parent tests liveness inherited from
    // an ancestor, apart from the component's own enabled flag.
    Object* parent = world.createObject("Parent");
    T* c = world.createObject("Child", parent)->addComponent<T>();
    EXPECT_TRUE(listed((scene.*list)(), c)) << "live: listed";
    c->setEnabled(false);
    EXPECT_FALSE(listed((scene.*list)(), c)) << "component disabled";
    c->setEnabled(true);
    EXPECT_TRUE(listed((scene.*list)(), c)) << "enabled again: listed once";
    parent->setActive(false);
    EXPECT_FALSE(listed((scene.*list)(), c)) << "an ancestor deactivated";
    parent->setActive(true);
    EXPECT_TRUE(listed((scene.*list)(), c));
    // Destroying the parent must take the child's component with it. A frame is run before the
    // lists are read again, so the check does not ask for the entry to be gone at the moment of
    // the destroy call.
    world.destroy(parent);
    world.frame();
    EXPECT_FALSE(listed((scene.*list)(), c)) << "destroyed (the pointer is only compared)";
    // This holds because the callers make no other component of this kind in the world. It also
    // catches an entry left behind under some other address.
    EXPECT_TRUE((scene.*list)().empty());
}

// The five checks share one world and one set of lists. Each check destroys what it made, so the
// next starts with no leftovers.
TEST_F(SceneGraphicsTest, EachKindIsListedExactlyWhileItIsLive) {
    checkLiveness<Camera>(world, *scene, &SceneGraphics::liveCameras);
    checkLiveness<MeshRenderer>(world, *scene, &SceneGraphics::liveMeshRenderers);
    checkLiveness<Light>(world, *scene, &SceneGraphics::liveLights);
    checkLiveness<FogSettings>(world, *scene, &SceneGraphics::liveFogs);
    checkLiveness<BlobShadow>(world, *scene, &SceneGraphics::liveBlobShadows);
}

// Leaving the list may reorder it, so membership is checked and not position. Of M0 to M4, M1
// leaves and returns and M3 leaves for good, which makes 0, 1, 2 and 4 the live ones.
TEST_F(SceneGraphicsTest, RemovingFromTheMiddleKeepsTheOthersListed) {
    std::vector<MeshRenderer*> all;
    for (int i = 0; i < 5; ++i) all.push_back(make<MeshRenderer>("M" + std::to_string(i)));
    all[1]->setEnabled(false);
    all[3]->object().setActive(false);
    all[1]->setEnabled(true);
    for (int i : {0, 1, 2, 4}) EXPECT_TRUE(listed(scene->liveMeshRenderers(), all[std::size_t(i)]));
    // With four different renderers each found once, a size of four leaves no room for a stale M3
    // or a duplicate M1.
    EXPECT_EQ(scene->liveMeshRenderers().size(), 4u);
}

TEST_F(SceneGraphicsTest, ComponentsLiveBeforeTheSceneGraphicsAreFoundWhenItIsMade) {
    // The lists go first, so both cameras come to life with nothing to register with. The new
    // lists must then find them by looking through the world.
    scene.reset();
    Camera* early = make<Camera>("Early");
    Camera* off = make<Camera>("Off");
    off->setEnabled(false);
    EXPECT_EQ(SceneGraphics::of(world), nullptr) << "headless: no lists, nothing registered";
    scene = std::make_unique<SceneGraphics>(world);
    EXPECT_EQ(SceneGraphics::of(world), scene.get());
    // The comparison is with a whole vector, so the disabled camera must be absent as well as the
    // early one present.
    EXPECT_EQ(scene->liveCameras(), std::vector<Camera*>{early});
    // The camera was passed over when the lists were made, yet enabling it afterwards must still
    // add it.
    off->setEnabled(true);
    EXPECT_TRUE(listed(scene->liveCameras(), off));
}

TEST_F(SceneGraphicsTest, TheListsMayGoBeforeTheirComponentsAndComponentsDroppedWithoutCallbacksLeave) {
    Light* light = make<Light>("Sun");
    make<MeshRenderer>("Box");
    scene.reset(); // a run's end: the lists go first
    light->setEnabled(false);
    light->setEnabled(true); // no lists to join now, and none dangling
    scene = std::make_unique<SceneGraphics>(world);
    // A size of one shows that the switching off and on without lists left no second entry for the
    // light to bring along.
    EXPECT_EQ(scene->liveLights().size(), 1u);
    world.dropAll(); // a kill: no disabled callbacks, only destructors
    EXPECT_TRUE(scene->liveLights().empty());
    EXPECT_TRUE(scene->liveMeshRenderers().empty());
}

// Depths are a = 1, b = -1, c = 1 and d = 0. Ascending order gives b, d and then the tie of a and
// c, which goes to a because it was created first.
TEST_F(SceneGraphicsTest, CamerasDrawInAscendingDepthThenCreationOrder) {
    Camera* a = make<Camera>("A");
    Camera* b = make<Camera>("B");
    Camera* c = make<Camera>("C");
    Camera* d = make<Camera>("D");
    a->depth = 1;
    b->depth = -1;
    c->depth = 1;
    d->depth = 0;
    // Re-enabling moves a camera within the unordered list, not in the draw order.
    a->setEnabled(false);
    a->setEnabled(true);
    std::vector<Camera*> order;
    scene->camerasInDrawOrder(order);
    EXPECT_EQ(order, (std::vector<Camera*>{b, d, a, c}));
}

// The scene's light is picked by creation order among the live ones, not by place in the list. The
// two differ as soon as a light is disabled and enabled again, which is why the test does that
// before it asks.
TEST_F(SceneGraphicsTest, TheFirstCreatedLiveLightAndFogAreTheScenesAndASpareTakesOver) {
    EXPECT_EQ(scene->light(), nullptr);
    EXPECT_EQ(scene->fog(), nullptr);
    Light* first = make<Light>("Sun");
    Light* spare = make<Light>("Spare");
    FogSettings* fog = make<FogSettings>("Fog");
    first->setEnabled(false);
    first->setEnabled(true); // now after the spare in the list, still first created
    EXPECT_EQ(scene->light(), first);
    // Here the whole object is switched off and not the component, and the spare must take over
    // just the same.
    first->object().setActive(false);
    EXPECT_EQ(scene->light(), spare);
    EXPECT_EQ(scene->fog(), fog);
    fog->setEnabled(false);
    EXPECT_EQ(scene->fog(), nullptr) << "the fog is on exactly while its component is live";
}

TEST_F(SceneGraphicsTest, TheLightShinesAlongItsObjectsForwardWithItsIntensity) {
    Light* light = make<Light>("Sun");
    // A pitch of 90 degrees about x turns the forward axis from +z to -y, hence the expected
    // direction (0, -1, 0).
    light->transform().setEulerAngles({90, 0, 0}); // pitched straight down
    light->color = {1.0f, 0.5f, 0.25f, 1.0f};
    light->intensity = 2.0f;
    DirectionalLight d = light->directional();
    EXPECT_NEAR(d.direction.y, -1.0f, 1e-5f);
    EXPECT_NEAR(d.direction.x, 0.0f, 1e-5f);
    // Intensity multiplies red, green and blue but not alpha: (1, 0.5, 0.25) times 2 is (2, 1,
    // 0.5), and alpha stays 1. These values are exact in binary, so plain equality is enough.
    EXPECT_EQ(d.color, (Color{2.0f, 1.0f, 0.5f, 1.0f}));
    EXPECT_EQ(d.ambient, light->ambient);
    EXPECT_EQ(d.groundAmbient, light->groundAmbient);
    EXPECT_EQ(d.shadowRange, light->shadowRange);
}

// The ellipse lies flat on the ground whatever the object's tilt, turns with its heading only, and
// sits at the offset taken through the object's whole pose.
TEST_F(SceneGraphicsTest, ABlobShadowLiesFlatAtItsOffsetAndTurnsWithTheHeading) {
    struct Case {
        const char* what;
        Vec3 euler;
        // Unit directions; the checks scale them by half the blob's size on each axis.
        Vec3 across, along; // the half-axes' directions expected
    } cases[] = {
        {"upright, facing +z", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
        {"turned a quarter right", {0, 90, 0}, {0, 0, -1}, {1, 0, 0}},
        {"pitched and rolled, facing +z", {20, 0, 15}, {1, 0, 0}, {0, 0, 1}},
        {"looking straight down", {90, 0, 0}, {1, 0, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BlobShadow* b = make<BlobShadow>("Car");
        // The disc is given by half-axes, so a size of 2 by 4 must come out as an across of length
        // 1 and an along of length 2.
        b->size = {2.0f, 4.0f};
        b->offset = {0.0f, -0.5f, 0.0f};
        b->darkness = 0.6f;
        b->transform().setPosition({10, 1, 20});
        b->transform().setEulerAngles(c.euler);
        ShadowDisc d = b->disc();
        EXPECT_NEAR(d.across.y, 0.0f, 1e-5f);
        EXPECT_NEAR(d.along.y, 0.0f, 1e-5f);
        EXPECT_NEAR(distance(d.across, c.across * 1.0f), 0.0f, 1e-4f);
        EXPECT_NEAR(distance(d.along, c.along * 2.0f), 0.0f, 1e-4f);
        // The offset follows the full rotation even though the ellipse ignores tilt. For the
        // object looking straight down, the local offset (0, -0.5, 0) points along -z, which puts
        // the centre at (10, 1, 19.5).
        EXPECT_NEAR(distance(d.centre, b->transform().localToWorld().transformPoint(b->offset)), 0.0f, 1e-5f);
        EXPECT_EQ(d.darkness, 0.6f);
        // The object goes before the next case, so one blob exists at a time.
        world.destroy(&b->object());
        world.frame();
    }
}

// The clear colour comes from the live camera with the greatest depth among those whose viewport
// covers the frame. The minimap has the greatest depth of all, 5, and must be passed over
// throughout because it covers a quarter of each side.
TEST_F(SceneGraphicsTest, TheClearColourIsTheHighestDepthFullScreenCameras) {
    // A null scene is a valid argument and gives the same colour as a scene without cameras.
    EXPECT_EQ(SceneRenderer::clearColor(nullptr), SceneRenderer::noCameraClear);
    EXPECT_EQ(SceneRenderer::clearColor(scene.get()), SceneRenderer::noCameraClear) << "no camera";
    Camera* minimap = make<Camera>("Minimap");
    minimap->viewport = {0.75f, 0.0f, 0.25f, 0.25f};
    minimap->depth = 5;
    minimap->clearColor = Color{1, 0, 0, 1};
    EXPECT_EQ(SceneRenderer::clearColor(scene.get()), SceneRenderer::noCameraClear)
        << "a camera in a corner does not clear the frame";
    Camera* main = make<Camera>("Main");
    main->clearColor = Color{0, 0, 1, 1};
    Camera* overlay = make<Camera>("Overlay");
    overlay->depth = 2;
    overlay->clearColor = Color{0, 1, 0, 1};
    EXPECT_EQ(SceneRenderer::clearColor(scene.get()), overlay->clearColor);
    overlay->setEnabled(false);
    // With the overlay disabled the choice falls to the main camera and not to the minimap,
    // although the minimap is deeper.
    EXPECT_EQ(SceneRenderer::clearColor(scene.get()), main->clearColor);
}

} // namespace
