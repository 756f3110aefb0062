// game/wiring/StoreIntOnPress.hpp — a scene-data helper: a press stores one integer under one key, as
// one choice of a group of buttons that share the key.
#pragma once
#include <string>

#include "engine/core/Component.hpp"

namespace engine {
template <class T>
class Reflector;
class Object;
} // namespace engine

// The combat button's enemy sets use it for "ModeSimple" 1..4. The choice is flushed at once, so it is
// kept like the rest of the player's settings even if the process dies before the next profile write.
// `marker` (optional) is shown while the stored value is this helper's value: on its first frame and
// whenever any helper of the same key stores.
class StoreIntOnPress : public engine::Component {
public:
    std::string key;
    int value = 0;
    engine::Ref<engine::Object> marker;

    static void reflect(engine::Reflector<StoreIntOnPress>& r);

    void Store();
    // Stores only when the key has never been written: a default that keeps an earlier choice.
    void StoreIfAbsent();

protected:
    void onFirstFrame() override;

private:
    void showMarker();
};
