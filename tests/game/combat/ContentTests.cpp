// tests/game/combat/ContentTests.cpp — what a combat level carries: movers on waypoints, the finish,
// pickups, the one-time look-at, the arming of the on-foot player and the particle logger.
#include <string>

#include "CombatFixture.hpp"
#include "engine/nav/NavAgent.hpp"
#include "engine/nav/NavMeshSurface.hpp"
#include "engine/nav/NavWalkable.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/combat/LevelGunController.hpp"
#include "game/combat/LookAtScript.hpp"
#include "game/combat/NaveMeshScript.hpp"
#include "game/combat/ParticleCollisionScript.hpp"
#include "game/combat/PlayerHealthOrAmoScript.hpp"
#include "game/combat/PlayerTrigerScript.hpp"

namespace combattest {
namespace {

// The spawner fixture supplies a GameManager whose player object is "Bike0".
class ContentTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        load("Spawner");
    }
    engine::Object& bike() { return obj("/Bike0"); }
    // Creates the object directly in the running world. Tests whose scripts need their fields set
    // before the first frame wrap the calls in beginBuild and endBuild.
    engine::Object* make(const std::string& name, engine::Object* parent = nullptr, std::string tag = "") {
        engine::Object* o = world->createObject(name, parent);
        o->setTag(std::move(tag));
        return o;
    }
    // Fills in just the other object. The tests hand such contacts straight to a script, so no
    // colliders have to overlap and no physics step is needed.
    engine::Contact contactWith(engine::Object& other) {
        engine::Contact c;
        c.other = &other;
        return c;
    }
};

// Builds a 300 by 300 walkable plane with two waypoints and a mover at the origin, which has to
// walk to (40, 0, 0) first and to (40, 0, 40) second.
class MoverTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        // Far outside the 30-unit range at which a mover halts; with the bike nearby the mover
        // would never set off.
        bike().transform().setPosition({0, 0, -150});
        // Surface, ground, waypoints and target list are complete before endBuild receives the
        // level, so the mover does not run with a half-filled list.
        world->beginBuild();
        engine::Object* level = make("Level");
        level->addComponent<engine::NavMeshSurface>();
        auto* ground = make("Ground", level)->addComponent<engine::NavWalkable>();
        ground->shape = engine::NavWalkable::Shape::Plane;
        ground->size = {300, 0, 300};
        wp0 = make("WP0", level);
        wp0->transform().setPosition({40, 0, 0});
        wp1 = make("WP1", level);
        wp1->transform().setPosition({40, 0, 40});
        moverObj = make("Mover", level);
        // A speed other than zero, so that a zero read later can be told apart as the script's
        // doing.
        moverObj->addComponent<engine::NavAgent>()->speed = 5.0f;
        mover = moverObj->addComponent<NaveMeshScript>();
        mover->target = {wp0, wp1};
        world->endBuild({level});
        // The tests read mover->Player and mover->agent, which the script has filled in by the end
        // of this frame.
        frames(1);
    }
    engine::Object* wp0 = nullptr;
    engine::Object* wp1 = nullptr;
    engine::Object* moverObj = nullptr;
    NaveMeshScript* mover = nullptr;
};

// Follows one mover through walking, halting and staying halted after the bike has left again,
// which shows that the halt is a latch and not a distance check repeated each frame.
TEST_F(MoverTest, AMoverHeadsForItsWaypointAndHaltsForGoodAtThirtyUnits) {
    EXPECT_EQ(mover->Player.get(), &bike());
    seconds(2);
    const engine::Vec3 moved = moverObj->transform().position();
    // At 5 units per second the mover covers at most 10 units in two seconds; the bound of 3
    // leaves room for speeding up.
    EXPECT_GT(moved.x, 3.0f) << "on its way to the first waypoint";
    // The bike comes within 30 units (the mover keeps going until the next every-frame call).
    bike().transform().setPosition(moved + engine::Vec3{0, 0, -29.9f});
    frames(1);
    EXPECT_EQ(mover->agent->speed, 0.0f);
    // Zero speed does not stop the agent on the spot, so the resting position is taken after half
    // a second.
    seconds(0.5); // it brakes to a stop
    const engine::Vec3 halted = moverObj->transform().position();
    // Back to the far position: a mover that compared the distance afresh would start walking
    // again in the next three seconds.
    bike().transform().setPosition({0, 0, -150});
    seconds(3);
    EXPECT_LT(engine::distance(moverObj->transform().position(), halted), 0.05f) << "halted for good";
    EXPECT_EQ(mover->agent->speed, 0.0f);
    EXPECT_TRUE(near(mover->agent->destination(), {40, 0, 0}, 0.01f)) << "its destination is still renewed";
}

// The limit is inclusive. The bike stands at z = -150 and the mover at z = -120, exactly 30 apart,
// so it halts on its first frame and gets no destination at all, unlike a mover that was stopped
// on its way.
TEST_F(MoverTest, AMoverExactlyThirtyUnitsFromTheBikeNeverStarts) {
    world->beginBuild();
    engine::Object* other = make("Mover2");
    other->transform().setPosition(bike().transform().position() + engine::Vec3{0, 0, 30.0f});
    other->addComponent<engine::NavAgent>()->speed = 5.0f;
    auto* script = other->addComponent<NaveMeshScript>();
    script->target = {wp0};
    world->endBuild({other});
    frames(1);
    EXPECT_EQ(script->agent->speed, 0.0f);
    seconds(1);
    EXPECT_FALSE(script->agent->hasDestination());
}

TEST_F(MoverTest, ATpMarkerAdvancesTheWaypointUntilTheLast) {
    engine::Object* tp = make("Marker", nullptr, "TP");
    engine::Object* other = make("Rock", nullptr, "Untagged");
    // A contact with another tag neither advances the index nor writes a log line.
    moverObj->requireComponent<NaveMeshScript>().deliverTriggerEnter(contactWith(*other));
    EXPECT_EQ(mover->Num, 0);
    EXPECT_FALSE(capture.contains("collides"));
    mover->deliverTriggerEnter(contactWith(*tp));
    EXPECT_EQ(mover->Num, 1);
    EXPECT_TRUE(capture.has("collidesTP"));
    // No frame runs between the contact and this check: the new destination is set during the
    // delivery itself.
    EXPECT_TRUE(near(mover->agent->destination(), {40, 0, 40}, 0.01f));
    // Num is already 1, the last index of a two-entry list, so a further marker must not push it
    // past the end.
    mover->deliverTriggerEnter(contactWith(*tp));
    EXPECT_EQ(mover->Num, 1) << "the last waypoint stays the destination";
    EXPECT_TRUE(near(mover->agent->destination(), {40, 0, 40}, 0.01f));
}

// Offers the finish three kinds of visitor: a bike collider nested under a rigidbody, a walker
// tagged "Player", and a stranger. The aim canvas and victory panel show how each one was treated.
class FinishTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        finish = make("Finish")->addComponent<PlayerTrigerScript>();
        // The bike's collider sits two levels below its body.
        body = make("BikeBody");
        rb = body->addComponent<engine::Rigidbody>();
        // The tag sits on the collider and the rigidbody two parents up, so the finish has to
        // climb the hierarchy to find what it freezes.
        collider = make("BikeCollider", make("Colliders", body), "Bike");
        walker = make("Walker", nullptr, "Player");
        stranger = make("Cow", nullptr, "Animal");
        // Switched on beforehand, since otherwise its being hidden could not be observed.
        obj("/AimCanvas").setActive(true);
    }
    PlayerTrigerScript* finish = nullptr;
    engine::Object* body = nullptr;
    engine::Rigidbody* rb = nullptr;
    engine::Object* collider = nullptr;
    engine::Object* walker = nullptr;
    engine::Object* stranger = nullptr;
};

TEST_F(FinishTest, TheBikeFreezesItsBodyAndWins) {
    finish->deliverTriggerEnter(contactWith(*collider));
    EXPECT_TRUE(capture.has("BikeCollider"));
    EXPECT_TRUE(rb->freezeAll);
    EXPECT_FALSE(active("/AimCanvas"));
    // 33 frames, just beyond the half-second delay of the victory panel.
    seconds(0.55);
    EXPECT_TRUE(active("/Victory"));
}

TEST_F(FinishTest, TheOnFootPlayerWinsWithoutFreezingAnything) {
    finish->deliverTriggerEnter(contactWith(*walker));
    EXPECT_TRUE(capture.has("Walker"));
    // The walker has no rigidbody above it, and the bike's body must stay untouched by its win.
    EXPECT_FALSE(rb->freezeAll);
    seconds(0.55);
    EXPECT_TRUE(active("/Victory"));
}

TEST_F(FinishTest, AnythingElseIsOnlyNamed) {
    finish->deliverTriggerEnter(contactWith(*stranger));
    EXPECT_TRUE(capture.has("Cow"));
    // Twice the victory delay, so a panel still missing here is not merely late.
    seconds(1);
    EXPECT_FALSE(active("/Victory"));
    EXPECT_TRUE(active("/AimCanvas"));
}

// Script and sound sit on a child of the pickup, and the test checks that the parent goes away
// with them. A cow is tried first to show that the tag decides.
TEST_F(ContentTest, APickupSoundsAtOnceAndDisappearsHalfASecondLaterForThePlayerOnly) {
    engine::Object* pickup = make("HealthPack");
    engine::Object* trigger = make("Trigger", pickup);
    auto* sound = trigger->addComponent<engine::AudioSource>();
    sound->clip.name = "Pickup";
    auto* script = trigger->addComponent<PlayerHealthOrAmoScript>();
    engine::Object* cow = make("Cow", nullptr, "Animal");
    engine::Object* player = make("Walker", nullptr, "Player");

    script->deliverTriggerEnter(contactWith(*cow));
    // Longer than the half-second removal delay, so a removal wrongly started by the cow would
    // show.
    seconds(1);
    EXPECT_TRUE(pickup->ref());
    EXPECT_TRUE(audio->plays().empty());

    // A Ref turns false once its object is destroyed, whereas the raw pointer would dangle, so the
    // checks below go through this one.
    engine::Ref<engine::Object> kept = pickup;
    script->deliverTriggerEnter(contactWith(*player));
    ASSERT_EQ(audio->plays().size(), 1u);
    EXPECT_EQ(audio->plays()[0].clip, "Pickup");
    EXPECT_TRUE(capture.has("Player"));
    // 27 frames are short of the half second; the 6 below bring the total to 33 and past it.
    seconds(0.45);
    EXPECT_TRUE(kept);
    seconds(0.1);
    EXPECT_FALSE(kept) << "the whole pickup is gone";
}

// The turret stands at the origin, so an enemy at (10, 0, 0) gives a forward of (1, 0, 0). If it
// turned again after the enemy moved, forward would become (0, 0, -1).
TEST_F(ContentTest, LookAtTurnsOnceTowardsItsEnemy) {
    world->beginBuild();
    engine::Object* enemy = make("Enemy");
    enemy->transform().setPosition({10, 0, 0});
    engine::Object* turret = make("Turret");
    turret->addComponent<LookAtScript>()->Enemy = enemy;
    world->endBuild({enemy, turret});
    frames(1);
    EXPECT_TRUE(capture.has("LookAtScript"));
    EXPECT_TRUE(near(turret->transform().forward(), {1, 0, 0}, 1e-3f));
    enemy->transform().setPosition({0, 0, -10});
    frames(3);
    EXPECT_TRUE(near(turret->transform().forward(), {1, 0, 0}, 1e-3f)) << "it does not follow";
}

TEST_F(ContentTest, TheGunControllerHidesUnarmedAndShowsTheThirdWeapon) {
    world->beginBuild();
    engine::Object* player = make("Player");
    engine::Object* unarmed = make("Unarmed", player);
    engine::Object* guns[3];
    for (int k = 0; k < 3; ++k) {
        guns[k] = make("Gun" + std::to_string(k), player);
        // The guns start hidden, so a visible third gun at the end has been switched on by the
        // controller.
        guns[k]->setActive(false);
    }
    auto* controller = player->addComponent<LevelGunController>();
    controller->Guns = {guns[0], guns[1], guns[2]};
    controller->UnarmdObj = unarmed;
    world->endBuild({player});
    frames(1);
    EXPECT_FALSE(unarmed->activeSelf());
    EXPECT_FALSE(guns[0]->activeSelf());
    EXPECT_FALSE(guns[1]->activeSelf());
    EXPECT_TRUE(guns[2]->activeSelf());
}

TEST_F(ContentTest, TheParticleLoggerWritesEachTriggerReport) {
    engine::Object* effect = make("Shot");
    auto* logger = effect->addComponent<ParticleCollisionScript>();
    frames(1);
    // Two separate objects with the same name must give two lines: reports are not merged.
    logger->deliverParticleCollision(contactWith(*make("Wall")));
    logger->deliverParticleCollision(contactWith(*make("Wall")));
    EXPECT_EQ(capture.count("triger Something"), 2);
}

} // namespace
} // namespace combattest
