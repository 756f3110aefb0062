// kit/fps/FpsHud.hpp — the on-foot HUD: health and ammunition, and what getting hurt looks and sounds like.
#pragma once
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Vec3.hpp"

namespace engine {
template <class T>
class Reflector;
class AudioSource;
class Image;
class TextLabel;
} // namespace engine

namespace kit {

class FpsShooter;
class Health;

// Watches `health` and `shooter` once per frame, after every blow of the frame has landed, and shows
// them: healthText ("100"), healthBar's fill (health over maxHealth), ammoText (the live gun's rounds).
// A drop in health is a hurt: the images under hurtFlash light up and fade over hurtSeconds, hurtSound
// plays and shakeTarget (the camera's pivot) shakes for shakeSeconds by up to shakeAmount metres, each
// offset drawn from the world's effects stream. Below lowHealthFraction of maxHealth (and above zero)
// the images under lowHealthEdge pulse at pulseHertz and lowHealthWarning shows; lowHealthSound plays
// each time health falls under the line. Nothing here changes health: it only shows it.
class FpsHud : public engine::Component {
public:
    engine::Ref<Health> health;
    engine::Ref<FpsShooter> shooter;
    engine::Ref<engine::TextLabel> healthText;
    engine::Ref<engine::Image> healthBar;
    engine::Ref<engine::TextLabel> ammoText;
    engine::Ref<engine::Object> hurtFlash;
    float hurtSeconds = 0.45f;
    engine::Ref<engine::AudioSource> hurtSound;
    engine::Ref<engine::Object> shakeTarget;
    float shakeSeconds = 0.25f;
    float shakeAmount = 0.06f;
    engine::Ref<engine::Object> lowHealthEdge;
    engine::Ref<engine::Object> lowHealthWarning;
    engine::Ref<engine::AudioSource> lowHealthSound;
    float lowHealthFraction = 0.3f;
    float pulseHertz = 1.5f;

    static void reflect(engine::Reflector<FpsHud>& r);

    int hurtsSeen() const { return hurts_; }
    bool lowHealth() const { return low_; }

protected:
    void onCreated() override;
    void onEnabled() override;
    void onDisabled() override;
    void onLateUpdate() override;

private:
    struct Tinted {
        engine::Ref<engine::Image> image;
        float alpha = 1.0f; // the scene's own alpha: the most the effect shows
    };
    static std::vector<Tinted> imagesUnder(engine::Object* root);
    static void setStrength(std::vector<Tinted>& images, float strength);
    void showValues();
    void restShake();

    std::vector<Tinted> flashImages_;
    std::vector<Tinted> edgeImages_;
    engine::Vec3 shakeRest_;
    float lastHealth_ = 0.0f;
    double hurtAt_ = -1.0;
    int hurts_ = 0;
    bool low_ = false;
};

} // namespace kit
