// game/wiring/TabGroup.hpp — a scene-data helper: tab buttons show one panel of a list and hide the rest.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Fault.hpp"

namespace engine {
template <class T>
class Reflector;
class Object;
} // namespace engine

// The garage's tabs: 0 riders, 1 bikes, 2 characters, 3 tractor. The panels' own visibility in the
// scene data is the start state (nothing is changed on load), so a panel's components are created
// the first time it is shown. `tabMarkers` (optional, parallel to `panels`) mark the tab shown.
class TabGroup : public engine::Component {
public:
    engine::List<engine::Ref<engine::Object>> panels;
    engine::List<engine::Ref<engine::Object>> tabMarkers;
    bool clickSound = true; // the audio service's button click, before the switch
    int shown = 0;          // the panel shown last by Show

    static void reflect(engine::Reflector<TabGroup>& r);

    void Show(int index);
};
