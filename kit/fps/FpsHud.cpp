// kit/fps/FpsHud.cpp — health and ammunition on screen, the hurt flash, shake and the low-health warning.
#include "kit/fps/FpsHud.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/TextLabel.hpp"
#include "kit/fps/FpsShooter.hpp"
#include "kit/fps/FpsWeapon.hpp"
#include "kit/fps/Health.hpp"

namespace kit {

namespace {
// Shows health and ammunition, and drives the hurt and low-health effects by comparing each
// frame's health with the last. onCreated gathers the images under the two effect roots and the
// shake target's rest position, which the later steps rely on; onEnabled clears the effects and
// takes the present health as the baseline. onLateUpdate refreshes the figures, stamps the time of
// a drop, and works out flash and shake from the time passed since that stamp.
constexpr float kTwoPi = 6.2831853f;
}

void FpsHud::reflect(engine::Reflector<FpsHud>& r) {
    r.field("health", &FpsHud::health)
        .field("shooter", &FpsHud::shooter)
        .field("healthText", &FpsHud::healthText)
        .field("healthBar", &FpsHud::healthBar)
        .field("ammoText", &FpsHud::ammoText)
        .field("hurtFlash", &FpsHud::hurtFlash)
        .field("hurtSeconds", &FpsHud::hurtSeconds)
        .field("hurtSound", &FpsHud::hurtSound)
        .field("shakeTarget", &FpsHud::shakeTarget)
        .field("shakeSeconds", &FpsHud::shakeSeconds)
        .field("shakeAmount", &FpsHud::shakeAmount)
        .field("lowHealthEdge", &FpsHud::lowHealthEdge)
        .field("lowHealthWarning", &FpsHud::lowHealthWarning)
        .field("lowHealthSound", &FpsHud::lowHealthSound)
        .field("lowHealthFraction", &FpsHud::lowHealthFraction)
        .field("pulseHertz", &FpsHud::pulseHertz);
}

// Walks the tree with its own stack, the root included, and keeps the alpha each image has at that
// moment. It has to run before setStrength touches the images, or a dimmed alpha would be taken
// for the full one.
std::vector<FpsHud::Tinted> FpsHud::imagesUnder(engine::Object* root) {
    std::vector<Tinted> out;
    if (!root) return out;
    std::vector<engine::Object*> todo{root};
    while (!todo.empty()) {
        engine::Object* o = todo.back();
        todo.pop_back();
        if (engine::Image* image = o->getComponent<engine::Image>()) out.push_back({image, image->color.a});
        for (const auto& child : o->children()) todo.push_back(child.get());
    }
    return out;
}

void FpsHud::setStrength(std::vector<Tinted>& images, float strength) {
    // Scales the recorded alpha, not the current one, so calls do not compound: 0.8 at strength
    // 0.5 gives 0.4 every time.
    for (Tinted& t : images)
        if (engine::Image* image = t.image.get()) image->color.a = t.alpha * std::clamp(strength, 0.0f, 1.0f);
}

void FpsHud::onCreated() {
    flashImages_ = imagesUnder(hurtFlash.get());
    edgeImages_ = imagesUnder(lowHealthEdge.get());
    if (shakeTarget) shakeRest_ = shakeTarget->transform().localPosition();
}

// Showing up (getting off the bike) is not a hurt: the health seen last is the health now.
void FpsHud::onEnabled() {
    lastHealth_ = health ? health->health : 0.0f;
    // A negative time means no hurt yet, so an old flash or shake does not resume.
    hurtAt_ = -1.0;
    low_ = false;
    setStrength(flashImages_, 0.0f);
    setStrength(edgeImages_, 0.0f);
    if (lowHealthWarning) lowHealthWarning->setActive(false);
    showValues();
}

// Late updates stop while this is off, so a shake cut short would otherwise leave the target
// displaced.
void FpsHud::onDisabled() {
    restShake();
}

void FpsHud::restShake() {
    if (shakeTarget) shakeTarget->transform().setLocalPosition(shakeRest_);
}

void FpsHud::showValues() {
    if (health) {
        // Rounded up, so 0.4 health still reads "1" and not "0".
        const int shown = static_cast<int>(std::ceil(health->health));
        if (healthText) healthText->setText(std::to_string(shown));
        if (healthBar)
            healthBar->fillAmount = health->maxHealth > 0.0f ? health->health / health->maxHealth : 0.0f;
    }
    if (ammoText && shooter) {
        const FpsWeapon* gun = shooter->liveWeapon();
        ammoText->setText(gun ? std::to_string(gun->ammo) : "-");
    }
}

void FpsHud::onLateUpdate() {
    showValues();
    if (!health) return;
    const double now = world().time();
    const float current = health->health;
    if (current < lastHealth_) {
        hurtAt_ = now;
        ++hurts_;
        if (hurtSound) hurtSound->play();
    }
    lastHealth_ = current;

    // With no hurt on record the huge age puts both flash and shake past their end.
    const float since = hurtAt_ < 0.0 ? 1e9f : static_cast<float>(now - hurtAt_);
    // With hurtSeconds 0.45, an age of 0.09 s gives 0.8; past the end the value goes negative and
    // setStrength clamps it to 0.
    setStrength(flashImages_, hurtSeconds > 0.0f ? 1.0f - since / hurtSeconds : 0.0f);
    if (shakeTarget) {
        // While the world's time stands still the target keeps its last offset and no random
        // numbers are drawn.
        if (since < shakeSeconds && world().deltaTime() > 0.0) {
            engine::Random& random = world().effectsRandom();
            const float fade = 1.0f - since / shakeSeconds;
            const float a = shakeAmount * fade;
            shakeTarget->transform().setLocalPosition(
                shakeRest_ + engine::Vec3{random.rangeFloat(-a, a), random.rangeFloat(-a, a), 0.0f});
        } else if (since >= shakeSeconds) {
            // Written every frame outside a shake, so any other change to the target's local
            // position is overwritten.
            restShake();
        }
    }

    // Judged on the figure shown, so that the warning never stands beside a figure on the line (0.3f
    // of 100 is a hair above 30).
    const float shown = std::ceil(current);
    // With a maximum of 100 and a fraction of 0.3, health 29.2 shows as 30 and is not low, while
    // 29 is.
    const bool low = shown > 0.0f && shown < lowHealthFraction * health->maxHealth - 1e-3f;
    // low_ still holds the previous frame's answer here, so the sound plays on the crossing only;
    // updating it first would silence it.
    if (low && !low_ && lowHealthSound) lowHealthSound->play();
    low_ = low;
    if (lowHealthWarning) lowHealthWarning->setActive(low);
    // A pulse from half to full strength, so the warning never quite goes out while it holds.
    const float pulse = 0.75f + 0.25f * std::sin(kTwoPi * pulseHertz * static_cast<float>(now));
    setStrength(edgeImages_, low ? pulse : 0.0f);
}

} // namespace kit
