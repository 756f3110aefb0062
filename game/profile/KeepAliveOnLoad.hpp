// game/profile/KeepAliveOnLoad.hpp — the first object carrying it survives scene loads; later ones go.
#pragma once
#include "engine/core/Component.hpp"

namespace engine {
template <class T>
class Reflector;
}

class KeepAliveOnLoad : public engine::Component {
public:
    static bool created;
    static void reflect(engine::Reflector<KeepAliveOnLoad>& r);

protected:
    void onCreated() override;
};
