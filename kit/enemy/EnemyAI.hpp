// kit/enemy/EnemyAI.hpp — an enemy that walks to the player on the nav mesh and attacks in range.
#pragma once
#include <string>

#include "engine/core/Component.hpp"

namespace engine {
template <class T>
class Reflector;
}

namespace kit {

// Needs a NavAgent on its object (and a Health there to be defeated: its destroyOnZero takes the
// enemy out of its group). The target is the first object active in the hierarchy with `targetTag`,
// looked up at most once per frame for all enemies together. Farther than attackRange the agent walks
// to its stand: the point standOff × attackRange from the target, on the target's side towards the
// enemy but turned into the target's view (no more than frontDegrees off the way the target faces), so
// that an enemy comes to strike where the player sees it and never walks into the player; near the
// player it walks round to the stand rather than across. A new path is planned only once the stand has
// moved repathDistance from the last destination, so that a crowd does not re-plan every frame. Within
// attackRange the enemy strikes: every attackInterval the target's nearest Health takes attackDamage;
// it halts there once it is in the cone and no nearer than its stand, and walks on otherwise.
class EnemyAI : public engine::Component {
public:
    std::string targetTag = "Player";
    float sightRange = 500.0f; // beyond it the enemy waits
    float attackRange = 2.5f;
    float attackDamage = 10.0f;
    float attackInterval = 1.0f;
    float repathDistance = 1.0f;
    float standOff = 0.85f;     // of attackRange: where the enemy stands to strike
    float frontDegrees = 20.0f; // how far off the target's facing the stand may be

    static void reflect(engine::Reflector<EnemyAI>& r);

    int attacksMade() const { return attacks_; }

protected:
    void onFirstFrame() override;
    void onUpdate() override;

private:
    engine::Object* findTarget() const;
    engine::Vec3 standFor(const engine::Object& target, engine::Vec3 here) const;
    float offFacing(const engine::Object& target, engine::Vec3 here) const; // degrees

    engine::Vec3 lastDestination_;
    bool hasDestination_ = false;
    double nextAttack_ = 0.0;
    int attacks_ = 0;
};

} // namespace kit
