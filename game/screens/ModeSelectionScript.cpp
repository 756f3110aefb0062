// game/screens/ModeSelectionScript.cpp — the mode selection screen.
#include "game/screens/ModeSelectionScript.hpp"

#include "engine/data/Reflector.hpp"

int ModeSelectionScript::ModeNum = 0;

void ModeSelectionScript::reflect(engine::Reflector<ModeSelectionScript>& r) {
    r.staticField("ModeNum", &ModeSelectionScript::ModeNum, 0);
}
