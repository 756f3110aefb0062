// game/wiring/ServiceCall.hpp — a scene-data helper: a button press calls one named operation of the
// ad and store service, so a screen can bind a button to it without holding the service itself.
#pragma once
#include <string>

#include "engine/core/Component.hpp"

namespace engine {
template <class T>
class Reflector;
}

// `method` is "MoreFun" (the studio's page of games) or "RateUs" (the store page). The service is looked
// up at the press, not earlier: it is the one kept alive across scenes, whichever scene made it.
class ServiceCall : public engine::Component {
public:
    std::string method;

    static void reflect(engine::Reflector<ServiceCall>& r);

    // Calls the named operation; another name writes an error line and does nothing.
    void Call();
};
