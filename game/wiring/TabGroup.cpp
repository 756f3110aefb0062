// game/wiring/TabGroup.cpp — one panel of a list shown, the others hidden.
#include "game/wiring/TabGroup.hpp"

#include "engine/core/Object.hpp"
#include "engine/data/Reflector.hpp"
#include "game/profile/SoundManager.hpp"

void TabGroup::reflect(engine::Reflector<TabGroup>& r) {
    r.field("panels", &TabGroup::panels)
        .field("tabMarkers", &TabGroup::tabMarkers)
        .field("clickSound", &TabGroup::clickSound)
        .field("shown", &TabGroup::shown)
        .method("Show", &TabGroup::Show);
}

// Hides first, then shows: the panel being left gets its disabled calls before the new one starts,
// and an index outside the list (a fault) leaves every panel as it was.
void TabGroup::Show(int index) {
    if (clickSound) SoundManager::Instance()->PlayBtnClickSound();
    engine::Object& target = *panels[index];
    for (int i = 0; i < panels.count(); ++i)
        if (i != index) panels[i]->setActive(false);
    target.setActive(true);
    for (int i = 0; i < tabMarkers.count(); ++i) tabMarkers[i]->setActive(i == index);
    shown = index;
}
