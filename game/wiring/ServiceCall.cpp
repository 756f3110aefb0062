// game/wiring/ServiceCall.cpp — the press, forwarded to the ad and store service.
#include "game/wiring/ServiceCall.hpp"

#include "engine/core/Log.hpp"
#include "engine/data/Reflector.hpp"
#include "game/ads/MaxSdkManager.hpp"

// Turns a button press into one of two service calls, chosen by the name in a reflected field.
void ServiceCall::reflect(engine::Reflector<ServiceCall>& r) {
    r.field("method", &ServiceCall::method).method("Call", &ServiceCall::Call);
}

void ServiceCall::Call() {
    // Tested before Instance() is reached, so a misspelt name only logs, and the else below can
    // only mean RateUs.
    if (method != "MoreFun" && method != "RateUs") {
        engine::Log::error("wiring: ServiceCall: unknown method \"" + method + "\" (MoreFun or RateUs)");
        return;
    }
    if (method == "MoreFun")
        MaxSdkManager::Instance()->MoreFun();
    else
        MaxSdkManager::Instance()->RateUs();
}
