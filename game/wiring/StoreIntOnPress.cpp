// game/wiring/StoreIntOnPress.cpp — one integer under one key, stored by a press.
#include "game/wiring/StoreIntOnPress.hpp"

#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/prefs/Prefs.hpp"

// Writes a fixed integer to a preference key and keeps the markers of a button group in step.
// Store saves first, then has the helpers with an equal key refresh; each compares its own value
// with the stored one, so none has to track which choice is selected.
void StoreIntOnPress::reflect(engine::Reflector<StoreIntOnPress>& r) {
    r.field("key", &StoreIntOnPress::key)
        .field("value", &StoreIntOnPress::value)
        .field("marker", &StoreIntOnPress::marker)
        .method("Store", &StoreIntOnPress::Store)
        .method("StoreIfAbsent", &StoreIntOnPress::StoreIfAbsent);
}

void StoreIntOnPress::onFirstFrame() {
    showMarker();
}

void StoreIntOnPress::Store() {
    engine::Prefs::setInt(key, value);
    engine::Prefs::flush();
    for (StoreIntOnPress* other : world().findAll<StoreIntOnPress>(true))
        if (other->key == key) other->showMarker();
}

void StoreIntOnPress::StoreIfAbsent() {
    if (!engine::Prefs::hasKey(key)) Store();
}

void StoreIntOnPress::showMarker() {
    // Without the hasKey test, a helper whose value is 0 would show its marker before anything was
    // stored, because getInt falls back to 0.
    if (engine::Object* m = marker.get())
        m->setActive(engine::Prefs::hasKey(key) && engine::Prefs::getInt(key, 0) == value);
}
