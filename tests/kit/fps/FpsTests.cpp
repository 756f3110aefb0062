// tests/kit/fps/FpsTests.cpp — the on-foot kit: health and its zero notification, hitscan weapons with
// ammunition and rate of fire, their flash and recoil, pickups, walking, looking and jumping by keys,
// touch and on-screen buttons, the move stick's zone and view, and the HUD with its hurt and low-health
// feedback.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include <memory>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/data/TypeRegistry.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiSystem.hpp"
#include "kit/fps/FpsController.hpp"
#include "kit/fps/FpsHud.hpp"
#include "kit/fps/FpsPickup.hpp"
#include "kit/fps/FpsShooter.hpp"
#include "kit/fps/FpsStickView.hpp"
#include "kit/fps/FpsTypes.hpp"
#include "kit/fps/FpsWeapon.hpp"
#include "kit/fps/Health.hpp"

namespace {

// Counts the notifications bound to it.
class Bell : public engine::Component {
public:
    int rings = 0;
    void Ring() { ++rings; }
    // Makes Ring findable by name, which a BoundCall needs: its method comes from the type
    // registry and not from a C++ pointer.
    static void reflect(engine::Reflector<Bell>& r) { r.method("Ring", &Bell::Ring); }
};

// Holds a bare world with physics, input and UI, and builders for the objects the tests share.
// Nothing is loaded from a scene: a test makes its objects, feeds input events and steps frames by
// hand, so timing is counted in frames and not in real time.
class FpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        kit::registerFpsTypes();
        // Must run before a test asks the registry for "Bell"; the health test uses the result of
        // that lookup without checking it.
        engine::TypeRegistry::add<Bell>("Bell");
    }
    engine::Object* make(const std::string& name, engine::Object* parent = nullptr) {
        return world.createObject(name, parent);
    }
    void frames(int n) {
        for (int k = 0; k < n; ++k) world.frame();
    }
    // Converts at 60 frames a second. Rounding matters because a product such as 0.3 * 60 may land
    // just under 18 in floating point, and a plain cast would then lose a frame.
    void seconds(double s) { frames(static_cast<int>(std::lround(s * 60.0))); }
    engine::Object* ground() {
        engine::Object* g = make("Ground");
        // The box is 1 high and centred at -0.5, so its top face lies at y = 0, the height at
        // which the walkers are placed.
        g->transform().setPosition({0, -0.5f, 0});
        g->addComponent<engine::BoxCollider>()->size = {200, 1, 200};
        return g;
    }
    // The on-foot body: a kinematic capsule tagged "Player" with the controller and health.
    engine::Object* walker(engine::Vec3 at) {
        engine::Object* p = make("Walker");
        p->setTag("Player");
        p->transform().setPosition(at);
        p->addComponent<engine::Rigidbody>()->isKinematic = true;
        auto* capsule = p->addComponent<engine::CapsuleCollider>();
        // Raises the capsule's centre above the object's origin, so that the origin is at the feet
        // and a standing walker reads y near 0.
        capsule->center = {0, 1, 0};
        capsule->radius = 0.4f;
        p->addComponent<kit::FpsController>();
        p->addComponent<kit::Health>();
        return p;
    }
    // A 240-pixel square button on a canvas of its own, centred at the point (reference pixels).
    engine::Button* button(engine::Vec2 center) {
        engine::Object* canvas = make("Canvas");
        canvas->addComponent<engine::Canvas>();
        engine::Object* o = make("Button", canvas);
        auto* rect = o->addComponent<engine::RectTransform>();
        // With the anchor at the corner, position is in the same reference pixels as the touches.
        // A button at (1740, 780) covers x 1620 to 1860 and y 660 to 900.
        rect->setAnchor({0, 0});
        rect->position = center;
        rect->size = {240, 240};
        o->addComponent<engine::Image>();
        return o->addComponent<engine::Button>();
    }

    engine::LogCapture capture;
    // The order of these members matters: physics, input and ui take the world when they are
    // constructed, and ui takes input as well. Members are destroyed in reverse, so the world
    // outlives the three that refer to it.
    engine::World world;
    std::unique_ptr<engine::PhysicsSystem> physics = engine::PhysicsSystem::install(world);
    engine::Input input{world};
    engine::UiSystem ui{world, input};
};

TEST_F(FpsTest, HealthStaysInRangeAndReportsZeroOnce) {
    engine::Object* o = make("Target");
    auto* bell = o->addComponent<Bell>();
    auto* health = o->addComponent<kit::Health>();
    // Wires the notification by hand as a target object plus a reflected method, so the test
    // covers the same call path that bound calls use.
    engine::BoundCall ring;
    ring.target = bell;
    ring.method = engine::TypeRegistry::find("Bell")->method("Ring");
    health->onHealthZero.calls.push_back(ring);

    struct Step {
        bool damage;
        float amount;
        float health;
        int rings;
    };
    const std::vector<Step> steps = {
        {true, 30, 70, 0},  {false, 50, 100, 0}, // heals stop at the maximum
        {true, -5, 100, 0}, {true, 150, 0, 1},   // below zero reads zero and rings
        {true, 10, 0, 1},                        // a further blow rings no more
        {false, 20, 20, 1}, {true, 20, 0, 2},    // healed and down again: rings again
    };
    // The steps share one Health, so each starts from the value the one before left: 100 - 30 =
    // 70, then 70 + 50 is held to 100. A negative blow changes nothing and does not act as a heal.
    for (const Step& s : steps) {
        if (s.damage)
            health->TakeDamage(s.amount);
        else
            health->Heal(s.amount);
        EXPECT_FLOAT_EQ(health->health, s.health);
        EXPECT_EQ(bell->rings, s.rings);
    }
    // A removal would take effect at the end of a frame, so one has to pass before the object's
    // survival means anything.
    frames(1);
    EXPECT_TRUE(o->ref()) << "kept without destroyOnZero";
}

TEST_F(FpsTest, AHealthThatDestroysOnZeroRemovesItsObjectAtTheEndOfTheFrame) {
    engine::Object* o = make("Enemy");
    auto* health = o->addComponent<kit::Health>();
    health->destroyOnZero = true;
    // The handle turns false once the object is gone, where a raw pointer would dangle. It is
    // still true straight after the fatal blow, so code running later in that frame can still
    // reach the object.
    engine::Ref<engine::Object> kept = o;
    health->TakeDamage(100);
    EXPECT_TRUE(kept);
    frames(1);
    EXPECT_FALSE(kept);
}

// Sets up a gun at height 1.5 on a walker, facing a crate with 100 health at the same height 10 m
// along +z. With damage 20, ammo 3 and an interval of 0.25 s, a hit takes the crate down by 20 and
// three shots empty the gun.
class WeaponTest : public FpsTest {
protected:
    void SetUp() override {
        FpsTest::SetUp();
        player = walker({0, 0, 0});
        gun = make("Gun", player);
        gun->transform().setLocalPosition({0, 1.5f, 0});
        weapon = gun->addComponent<kit::FpsWeapon>();
        weapon->damage = 20;
        weapon->ammo = 3;
        weapon->fireInterval = 0.25f;
        target = make("Crate");
        target->transform().setPosition({0, 1.5f, 10});
        target->addComponent<engine::BoxCollider>();
        targetHealth = target->addComponent<kit::Health>();
        frames(1);
    }
    engine::Object* player = nullptr;
    engine::Object* gun = nullptr;
    kit::FpsWeapon* weapon = nullptr;
    engine::Object* target = nullptr;
    kit::Health* targetHealth = nullptr;
};

TEST_F(WeaponTest, AShotHitsTheFirstColliderPastTheShooterWithinRange) {
    EXPECT_TRUE(weapon->Fire());
    EXPECT_FLOAT_EQ(targetHealth->health, 80.0f) << "the shooter's own capsule is skipped";
    EXPECT_EQ(weapon->ammo, 2);
    // 0.3 s is longer than the 0.25 s interval, so the next Fire() is judged on range alone. It
    // returns true even though it hits nothing: the result says that a shot was made, not that it
    // struck.
    seconds(0.3);
    // The crate stands about 10 m away, so a 5 m ray ends well short of it.
    weapon->range = 5.0f;
    EXPECT_TRUE(weapon->Fire());
    EXPECT_FLOAT_EQ(targetHealth->health, 80.0f) << "out of range";
}

// The flash and the kick are the gun's look: the ray still leaves from where it aims, and nothing of
// them draws from the seeded game integers.
TEST_F(WeaponTest, AShotFlashesAtTheMuzzleAndKicksTheGunWhichSettlesBackAtRest) {
    engine::Object* flash = make("MuzzleFlash", gun);
    weapon->muzzleFlash = flash;
    gun->setActive(false); // picks up the flash and the rest pose as a scene's gun does when it comes on
    gun->setActive(true);
    const engine::Vec3 rest = gun->transform().localPosition();
    // A copy of the random stream taken before the shots. Comparing its next number with the
    // world's at the end shows that nothing was drawn in between, since a single draw would put
    // the two out of step.
    const engine::Random before = world.random();
    EXPECT_TRUE(weapon->Fire());
    EXPECT_TRUE(flash->activeSelf());
    EXPECT_LT(gun->transform().localPosition().z, rest.z) << "kicked back";
    EXPECT_FLOAT_EQ(targetHealth->health, 80.0f) << "the shot went where the gun aimed";
    seconds(0.1);
    EXPECT_FALSE(flash->activeSelf()) << "a flash is a moment";
    seconds(0.3);
    // The gun must return to its rest pose and not merely near it, or repeated shots would walk it
    // away from the hand. The 0.1 s and 0.3 s waits also clear the fire interval for the next
    // shot.
    EXPECT_NEAR(engine::distance(gun->transform().localPosition(), rest), 0.0f, 1e-5f) << "back at rest";
    EXPECT_TRUE(weapon->Fire());
    // Switching off straight after the shot catches the flash and the kick half way. Both must be
    // reset here, because a gun that is off gets no more frames in which to settle.
    gun->setActive(false);
    EXPECT_FALSE(flash->activeSelf()) << "put away mid-shot: the flash goes out";
    EXPECT_NEAR(engine::distance(gun->transform().localPosition(), rest), 0.0f, 1e-5f);
    // The saved copy is const and next() advances a stream, so a second copy is drawn from.
    engine::Random after = before;
    EXPECT_EQ(world.random().next(), after.next());
}

TEST_F(WeaponTest, RateOfFireAmmunitionAndTheLiveGunLimitShots) {
    EXPECT_TRUE(weapon->Fire());
    EXPECT_FALSE(weapon->Fire()) << "within the interval";
    seconds(0.3);
    EXPECT_TRUE(weapon->Fire());
    seconds(0.3);
    EXPECT_TRUE(weapon->Fire());
    // Waits out the interval once more, so that the refusal below can come only from the empty gun
    // and not from the rate of fire.
    seconds(0.3);
    EXPECT_EQ(weapon->ammo, 0);
    EXPECT_FALSE(weapon->Fire()) << "empty";
    // Three hits of 20 from 100 leave 40; the refused shots did no damage.
    EXPECT_FLOAT_EQ(targetHealth->health, 40.0f);
    weapon->AddAmmo(500);
    EXPECT_EQ(weapon->ammo, weapon->maxAmmo);
    // The gun is full and its interval has passed, which leaves being switched off as the one
    // reason to refuse.
    gun->setActive(false);
    EXPECT_FALSE(weapon->Fire()) << "a gun switched off does not fire";
}

TEST_F(WeaponTest, AmmunitionGainsSaturateAtTheMaximum) {
    // The gain comes from scene data (a pickup's ammoGain) or a bound call: any int may arrive.
    struct Case {
        int ammo, maxAmmo, rounds, expected;
    };
    // Adding first and clamping afterwards would overflow: 30 + INT_MAX does not fit an int. The
    // gain has to be limited by the room left, here 120 - 30 = 90, before it is added. Zero and
    // negative gains leave the count alone, even INT_MIN, which cannot be negated in an int.
    const Case cases[] = {
        {30, 120, 10, 40},       {30, 120, 90, 120},
        {30, 120, INT_MAX, 120}, {INT_MAX - 1, INT_MAX, INT_MAX, INT_MAX},
        {30, 120, 0, 30},        {30, 120, INT_MIN, 30},
    };
    for (const Case& c : cases) {
        weapon->ammo = c.ammo;
        weapon->maxAmmo = c.maxAmmo;
        weapon->AddAmmo(c.rounds);
        EXPECT_EQ(weapon->ammo, c.expected) << c.ammo << " + " << c.rounds << " up to " << c.maxAmmo;
    }
}

TEST_F(WeaponTest, TheShooterFiresTheLiveGunWhileTheFireKeyIsHeld) {
    engine::Object* spare = make("Spare", player);
    auto* other = spare->addComponent<kit::FpsWeapon>();
    // The spare comes first in the list but is off, so the shooter has to choose by which gun is
    // active and not by position.
    spare->setActive(false);
    auto* shooter = player->addComponent<kit::FpsShooter>();
    shooter->weapons = {other, weapon};
    EXPECT_EQ(shooter->liveWeapon(), weapon);
    input.pushKey("f", true);
    seconds(0.6); // 0, 0.25 and 0.5 s
    input.pushKey("f", false);
    seconds(0.5);
    EXPECT_EQ(weapon->shotsFired(), 3);
    EXPECT_EQ(other->shotsFired(), 0);
    shooter->AddAmmo(2);
    // Three shots used up the 3 rounds, so 0 + 2 = 2 shows that the shooter passed the gain to the
    // live gun.
    EXPECT_EQ(weapon->ammo, 2);
}

TEST_F(WeaponTest, TheShooterFiresWhileThePadsRightTriggerIsPastHalfWay) {
    auto* shooter = player->addComponent<kit::FpsShooter>();
    shooter->weapons = {weapon};
    // 0.4 and then 0.9 lie on either side of half way. The gun still has its 3 rounds after the
    // first half second, so the shots that follow come from the deeper pull.
    input.pushPadAxis("righttrigger", 0.4f);
    seconds(0.5);
    EXPECT_EQ(weapon->shotsFired(), 0) << "resting on the trigger";
    input.pushPadAxis("righttrigger", 0.9f);
    seconds(0.6); // 0, 0.25 and 0.5 s
    input.pushPadAxis("righttrigger", 0.0f);
    seconds(0.5);
    EXPECT_EQ(weapon->shotsFired(), 3);
}

TEST_F(WeaponTest, TheShooterFiresWhileItsOnScreenButtonIsHeld) {
    auto* shooter = player->addComponent<kit::FpsShooter>();
    shooter->weapons = {weapon};
    shooter->fireButton = button({1740, 780});
    // The touch lands on the centre of the button and stays down; holding it must repeat the fire
    // at the gun's interval, as the held key does.
    input.pushTouchDown(1, {1740, 780}, engine::PointerSpace::Reference);
    seconds(0.6); // 0, 0.25 and 0.5 s
    input.pushTouchUp(1, {1740, 780}, engine::PointerSpace::Reference);
    seconds(0.5);
    EXPECT_EQ(weapon->shotsFired(), 3);
    input.pushTouchDown(1, {960, 300}, engine::PointerSpace::Reference);
    seconds(0.5);
    input.pushTouchUp(1, {960, 300}, engine::PointerSpace::Reference);
    frames(1);
    EXPECT_EQ(weapon->shotsFired(), 3) << "a touch elsewhere does not fire";
}

TEST_F(FpsTest, APickupGivesItsGainsToThePlayerOnce) {
    engine::Object* player = walker({0, 0, 0});
    auto& health = player->requireComponent<kit::Health>();
    health.health = 40;
    engine::Object* gun = make("Gun", player);
    auto* weapon = gun->addComponent<kit::FpsWeapon>();
    weapon->ammo = 5;
    player->addComponent<kit::FpsShooter>()->weapons = {weapon};
    engine::Object* box = make("Ammo");
    auto* pickup = box->addComponent<kit::FpsPickup>();
    pickup->healthGain = 30;
    pickup->ammoGain = 10;
    engine::Object* cow = make("Cow");

    // The contacts are handed to the pickup directly, so neither colliders nor a physics step are
    // needed. The cow has no tag, health or shooter and must leave the pickup there for the
    // player.
    engine::Contact c;
    c.other = cow;
    pickup->deliverTriggerEnter(c);
    EXPECT_FALSE(pickup->taken());
    c.other = player;
    pickup->deliverTriggerEnter(c);
    // A second contact in the same frame, before the pickup could be removed. Counting it would
    // give 100 health and 25 rounds in place of 40 + 30 = 70 and 5 + 10 = 15.
    pickup->deliverTriggerEnter(c);
    EXPECT_FLOAT_EQ(health.health, 70.0f);
    EXPECT_EQ(weapon->ammo, 15);
}

TEST_F(FpsTest, KeysWalkInTheFacingDirectionOnTheGround) {
    ground();
    engine::Object* p = walker({0, 0, 0});
    p->transform().setEulerAngles({0, 90, 0}); // facing +x
    frames(2);
    input.pushKey("w", true);
    seconds(1.0);
    input.pushKey("w", false);
    frames(2);
    const engine::Vec3 at = p->transform().position();
    // One second at 5 m/s. Turned by 90 degrees, forward is +x, so z hardly changes; movement
    // along the world's axes would have put the 5 m on z.
    EXPECT_NEAR(at.x, 5.0f, 0.2f);
    EXPECT_NEAR(at.z, 0.0f, 0.01f);
    EXPECT_NEAR(at.y, 0.0f, 0.06f);
    EXPECT_TRUE(p->requireComponent<kit::FpsController>().grounded());
}

TEST_F(FpsTest, ALeftHandStickWalksAndARightHandDragLooks) {
    ground();
    engine::Object* p = walker({0, 0, 0});
    frames(2);
    input.pushTouchDown(1, {400, 800}, engine::PointerSpace::Reference);
    // The frame between touch and move lets the controller see where the finger landed. The stick
    // measures its push from that point, so the drag of 150 pixels counts from (400, 800). Smaller
    // y is higher on the screen.
    frames(1);
    input.pushTouchMove(1, {400, 650}, engine::PointerSpace::Reference); // dragged up: full forward
    seconds(1.0);
    EXPECT_NEAR(p->transform().position().z, 5.0f, 0.3f);
    input.pushTouchUp(1, {400, 650}, engine::PointerSpace::Reference);
    frames(2);
    const float z = p->transform().position().z;
    frames(10);
    EXPECT_FLOAT_EQ(p->transform().position().z, z) << "released: it stops";

    input.pushTouchDown(2, {1500, 500}, engine::PointerSpace::Reference);
    frames(1);
    input.pushTouchMove(2, {1800, 500}, engine::PointerSpace::Reference); // 300 px right
    frames(1);
    input.pushTouchUp(2, {1800, 500}, engine::PointerSpace::Reference);
    frames(2);
    // 300 pixels give 45 degrees, which is 0.15 degrees a pixel.
    EXPECT_NEAR(p->transform().eulerAngles().y, 45.0f, 0.5f);
}

// A thumb held on a control, as on fire while the other thumb aims, is neither the stick nor the look
// finger, on whichever half of the screen the control sits.
TEST_F(FpsTest, AFingerThatGoesDownOnAControlNeitherWalksNorLooks) {
    ground();
    engine::Object* p = walker({0, 0, 0});
    button({1740, 780});
    button({300, 800});
    frames(2);
    input.pushTouchDown(1, {1740, 780}, engine::PointerSpace::Reference); // held on the right-hand control
    input.pushTouchDown(2, {300, 800}, engine::PointerSpace::Reference);  // and on the left-hand one
    frames(1);
    // If this finger looked, its 60 pixels would turn the walker by 9 degrees; if the other were
    // the stick, its 100 pixels upwards would walk it forward. The checks below allow neither.
    input.pushTouchMove(1, {1800, 780}, engine::PointerSpace::Reference);
    input.pushTouchMove(2, {300, 700}, engine::PointerSpace::Reference);
    frames(10);
    EXPECT_FLOAT_EQ(p->transform().eulerAngles().y, 0.0f);
    EXPECT_NEAR(p->transform().position().z, 0.0f, 0.01f);

    // The first two fingers are still down, so the look finger has to be told apart by its id and
    // by where it landed, not by being the first or sole touch.
    input.pushTouchDown(3, {1300, 500}, engine::PointerSpace::Reference);
    frames(1);
    input.pushTouchMove(3, {1600, 500}, engine::PointerSpace::Reference); // 300 px right
    frames(1);
    input.pushTouchUp(3, {1600, 500}, engine::PointerSpace::Reference);
    frames(2);
    EXPECT_NEAR(p->transform().eulerAngles().y, 45.0f, 0.5f) << "the other thumb looks while the first holds";
}

// A thumb that lands outside the zone (where an ad may sit) does not walk; one inside it does, and the
// view draws the stick where it landed, the knob pushed as far as the stick reads, at most its radius.
TEST_F(FpsTest, TheStickTakesOnlyAThumbInItsZoneAndItsViewFollowsTheThumb) {
    ground();
    engine::Object* p = walker({0, 0, 0});
    auto* controller = p->getComponent<kit::FpsController>();
    // Hides the fixture's ui member inside this test. The corner anchor keeps positions in the
    // reference pixels that the touches use, so the stick's parts can be compared with them
    // directly.
    auto ui = [&](const std::string& name, engine::Vec2 at, engine::Vec2 size) {
        engine::Object* o = make(name);
        auto* rect = o->addComponent<engine::RectTransform>();
        rect->setAnchor({0, 0});
        rect->position = at;
        rect->size = size;
        return rect;
    };
    engine::RectTransform* zone = ui("StickZone", {280, 700}, {560, 760}); // x 0..560, y 320..1080
    engine::RectTransform* base = ui("Base", {0, 0}, {240, 240});
    engine::RectTransform* knob = ui("Knob", {0, 0}, {120, 120});
    controller->stickZone = &zone->object();
    auto* view = zone->object().addComponent<kit::FpsStickView>();
    view->controller = controller;
    view->base = base;
    view->knob = knob;
    frames(2);
    EXPECT_FALSE(base->object().activeSelf());

    input.pushTouchDown(1, {700, 800}, engine::PointerSpace::Reference); // left half, right of the zone
    frames(1);
    input.pushTouchMove(1, {700, 600}, engine::PointerSpace::Reference);
    // A stick accepted here would walk about 2.5 m in this half second.
    seconds(0.5);
    EXPECT_FALSE(controller->stickHeld());
    EXPECT_NEAR(p->transform().position().z, 0.0f, 1e-4f);
    EXPECT_FALSE(knob->object().activeSelf());
    input.pushTouchUp(1, {700, 600}, engine::PointerSpace::Reference);
    frames(1);

    input.pushTouchDown(2, {300, 800}, engine::PointerSpace::Reference);
    frames(1);
    // The thumb goes 60 right and 300 up from (300, 800). The axes are limited separately: x keeps
    // its full 60 and reads 360, while y stops at stickRadius. Limiting the length of the whole
    // push would pull x back towards 300 as well.
    input.pushTouchMove(2, {360, 500}, engine::PointerSpace::Reference); // past the radius upwards
    frames(1);
    EXPECT_TRUE(controller->stickHeld());
    EXPECT_TRUE(base->object().activeSelf());
    EXPECT_TRUE(knob->object().activeSelf());
    EXPECT_FLOAT_EQ(base->position.x, 300.0f);
    EXPECT_FLOAT_EQ(base->position.y, 800.0f);
    EXPECT_NEAR(knob->position.x, 360.0f, 0.01f);
    EXPECT_NEAR(knob->position.y, 800.0f - controller->stickRadius, 0.01f)
        << "the push shown is the push read";
    seconds(0.5);
    EXPECT_GT(p->transform().position().z, 1.0f);
    input.pushTouchUp(2, {360, 500}, engine::PointerSpace::Reference);
    frames(2);
    EXPECT_FALSE(base->object().activeSelf());
    EXPECT_FALSE(knob->object().activeSelf());
}

// What the HUD shows follows health and ammunition; a blow (and only a blow, not a heal nor coming
// back on screen after one taken unseen) flashes the edge, shakes the camera's pivot and settles; low
// health shows the warning until health is back above the line; none of it draws from the seeded
// game integers.
TEST_F(FpsTest, TheHudShowsHealthAndAmmunitionAndAnswersABlowAndLowHealth) {
    engine::Object* p = walker({0, 0, 0});
    auto* health = p->getComponent<kit::Health>();
    engine::Object* head = make("Head", p);
    head->transform().setLocalPosition({0, 1.65f, 0});
    engine::Object* gun = make("Gun", head);
    auto* weapon = gun->addComponent<kit::FpsWeapon>();
    weapon->ammo = 24;
    auto* shooter = p->addComponent<kit::FpsShooter>();
    shooter->weapons.push_back(weapon);

    world.beginBuild(); // the HUD takes its images when it is created: fill it in first, as scene data
                        // does
    engine::Object* hudObject = make("Hud");
    auto* healthText = make("HealthValue", hudObject)->addComponent<engine::TextLabel>();
    auto* bar = make("HealthFill", hudObject)->addComponent<engine::Image>();
    auto* ammoText = make("AmmoValue", hudObject)->addComponent<engine::TextLabel>();
    engine::Object* flash = make("HurtFlash", hudObject);
    auto* flashEdge = make("Top", flash)->addComponent<engine::Image>();
    // The scene's alpha is the peak of the flash. The HUD has to read it before it first fades the
    // image to 0, or there would be no strength left to flash with.
    flashEdge->color.a = 0.7f;
    engine::Object* edge = make("LowEdge", hudObject);
    auto* lowEdge = make("Top", edge)->addComponent<engine::Image>();
    engine::Object* warning = make("LowHealth", hudObject);
    auto* hud = hudObject->addComponent<kit::FpsHud>();
    hud->health = health;
    hud->shooter = shooter;
    hud->healthText = healthText;
    hud->healthBar = bar;
    hud->ammoText = ammoText;
    hud->hurtFlash = flash;
    hud->shakeTarget = head;
    hud->lowHealthEdge = edge;
    hud->lowHealthWarning = warning;
    world.endBuild({hudObject});
    // The rest pose is taken before the first frame, so it is the pose the shake has to give back.
    const engine::Vec3 rest = head->transform().localPosition();
    const engine::Random before = world.random();

    frames(1);
    EXPECT_EQ(healthText->text(), "100");
    EXPECT_FLOAT_EQ(bar->fillAmount, 1.0f);
    EXPECT_EQ(ammoText->text(), "24");
    EXPECT_FLOAT_EQ(flashEdge->color.a, 0.0f);
    EXPECT_FALSE(warning->activeSelf());

    health->TakeDamage(25);
    // One frame is enough for the HUD to notice the drop from 100 to 75: the text, the bar at 75 /
    // 100, the flash and the shake answer together.
    frames(1);
    EXPECT_EQ(healthText->text(), "75");
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.75f);
    EXPECT_EQ(hud->hurtsSeen(), 1);
    EXPECT_GT(flashEdge->color.a, 0.5f);
    EXPECT_LE(flashEdge->color.a, 0.7f) << "never past the scene's own alpha";
    EXPECT_GT(engine::distance(head->transform().localPosition(), rest), 0.0f) << "shaken";
    seconds(1.0);
    EXPECT_FLOAT_EQ(flashEdge->color.a, 0.0f);
    // Compared exactly, not within a tolerance: the shake must restore the pivot, or small
    // leftovers would add up and shift the view over many blows.
    EXPECT_EQ(head->transform().localPosition(), rest);

    health->Heal(5);
    frames(1);
    EXPECT_EQ(hud->hurtsSeen(), 1) << "a heal is no blow";

    // Health was 75 and the heal made it 80, so this blow leaves 20. It is also the second blow
    // seen, which the count near the end relies on.
    health->TakeDamage(60); // 20 left, under 30 %
    frames(1);
    EXPECT_TRUE(hud->lowHealth());
    EXPECT_TRUE(warning->activeSelf());
    EXPECT_GT(lowEdge->color.a, 0.4f);
    health->Heal(100);
    frames(1);
    EXPECT_FALSE(warning->activeSelf());
    EXPECT_FLOAT_EQ(lowEdge->color.a, 0.0f);

    hudObject->setActive(false);
    // Taken while the HUD is off: 100 - 10 = 90. On coming back the HUD must accept 90 as its new
    // starting point; comparing it with the 100 it last showed would flash for an old blow.
    health->TakeDamage(10);
    hudObject->setActive(true);
    frames(1);
    EXPECT_EQ(hud->hurtsSeen(), 2) << "only the blow seen counts";
    EXPECT_EQ(healthText->text(), "90");
    EXPECT_FLOAT_EQ(flashEdge->color.a, 0.0f);
    engine::Random after = before;
    EXPECT_EQ(world.random().next(), after.next());
}

TEST_F(FpsTest, APadsLeftStickWalksItsRightStickTurnsAndAJumps) {
    ground();
    engine::Object* p = walker({0, 0, 0});
    auto& controller = p->requireComponent<kit::FpsController>();
    frames(2);
    input.pushPadAxis("lefty", -1.0f); // pushed away from the player: forward
    seconds(1.0);
    EXPECT_NEAR(p->transform().position().z, 5.0f, 0.3f);
    input.pushPadAxis("lefty", 0.0f);
    frames(2);
    const float z = p->transform().position().z;
    // 0.15 falls inside the dead zone, so the position must stay exactly the same and not creep.
    input.pushPadAxis("lefty", 0.15f); // resting, a little off centre
    frames(10);
    EXPECT_FLOAT_EQ(p->transform().position().z, z) << "released: it stops";

    input.pushPadAxis("rightx", 1.0f);
    // 30 frames at 150 / 60 = 2.5 degrees a frame make 75 degrees.
    frames(30); // half a second at 150 degrees a second
    input.pushPadAxis("rightx", 0.0f);
    frames(2);
    EXPECT_NEAR(p->transform().eulerAngles().y, 75.0f, 3.0f);

    input.pushPadButton("a", true);
    // Checked 12 frames in, while the walker is still in the air.
    seconds(0.2);
    EXPECT_FALSE(controller.grounded());
    EXPECT_GT(p->transform().position().y, 0.5f);
    input.pushPadButton("a", false);
}

TEST_F(FpsTest, AJumpLeavesTheGroundAndLandsAgain) {
    ground();
    engine::Object* p = walker({0, 0, 0});
    auto& controller = p->requireComponent<kit::FpsController>();
    frames(3);
    // Stops the test here if the walker has not found the floor; the later checks on height and
    // landing would mean nothing without a start from the ground.
    ASSERT_TRUE(controller.grounded());
    controller.Jump();
    seconds(0.2);
    EXPECT_GT(p->transform().position().y, 0.5f);
    EXPECT_FALSE(controller.grounded());
    // 1.2 s after the jump the walker must be down again. Both the height and grounded() are
    // checked, since a body could be near y = 0 while still falling.
    seconds(1.0);
    EXPECT_NEAR(p->transform().position().y, 0.0f, 0.06f);
    EXPECT_TRUE(controller.grounded());
}

} // namespace
