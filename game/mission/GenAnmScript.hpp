// game/mission/GenAnmScript.hpp — shows an instruction panel with a text for 6 s, 0.5 s after it becomes
// active, then switches itself off.
#pragma once
#include <string>

#include "engine/core/Component.hpp"

namespace engine {
template <class T>
class Reflector;
class TextLabel;
} // namespace engine

// The panel is the parent of InsText's parent. This component's object must not be inside the panel:
// the panel starts hidden, and hiding it would stop this component's sequence before its last step.
class GenAnmScript : public engine::Component {
public:
    engine::Ref<engine::TextLabel> InsText;
    std::string InsString;

    static void reflect(engine::Reflector<GenAnmScript>& r);

protected:
    void onFirstFrame() override;

private:
    engine::Sequence showInstruction();
};
