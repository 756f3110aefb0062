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
// looked up at most once per frame for all enemies together. Farther than attackRange the agent is
// sent towards the target (a new path only once the target has moved repathDistance from the last
// destination, so that a crowd of enemies does not re-plan every frame); within it the agent stops
// and every attackInterval the target's nearest Health takes attackDamage.
class EnemyAI : public engine::Component {
public:
    std::string targetTag = "Player";
    float sightRange = 500.0f; // beyond it the enemy waits
    float attackRange = 2.5f;
    float attackDamage = 10.0f;
    float attackInterval = 1.0f;
    float repathDistance = 1.0f;

    static void reflect(engine::Reflector<EnemyAI>& r);

    int attacksMade() const { return attacks_; }

protected:
    void onFirstFrame() override;
    void onUpdate() override;

private:
    engine::Object* findTarget() const;

    engine::Vec3 lastDestination_;
    bool hasDestination_ = false;
    double nextAttack_ = 0.0;
    int attacks_ = 0;
};

} // namespace kit
