// game/profile/KeepAliveOnLoad.cpp
#include "game/profile/KeepAliveOnLoad.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Reflector.hpp"

// Keeps the first carrier's object across scene loads and destroys the object of each later one,
// using one static flag shared by all carriers, even on unrelated objects.
bool KeepAliveOnLoad::created = false;

void KeepAliveOnLoad::reflect(engine::Reflector<KeepAliveOnLoad>& r) {
    r.staticField("created", &KeepAliveOnLoad::created, false);
}

void KeepAliveOnLoad::onCreated() {
    engine::Log::write("Dont destroy : " + object().name());
    if (created) {
        world().destroy(&object());
    } else {
        world().keepAlive(&object());
        created = true;
    }
}
