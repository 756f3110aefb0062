// engine/services/AdObject.cpp — readiness, present and notifications through the process's ad network.
#include "engine/services/AdObject.hpp"

#include "engine/core/Fault.hpp"
#include "engine/services/AdNetwork.hpp"
#include "engine/services/Services.hpp"

namespace engine {

// Ties an ad object to the process's ad network. Readiness and present requests go out to the
// network, and its notices come back through notify(), which picks the call list for the event and
// invokes it. Creation enlists the object and destruction delists it; both do nothing without
// services, whereas isReady() and present() throw MissingReference.
AdNetwork& AdObject::network() {
    Services* services = Services::current();
    if (!services)
        throw MissingReference("no ad network: the runner creates engine::Services before the first scene");
    return services->ads();
}

bool AdObject::isReady() const {
    return network().isReady(kind());
}

void AdObject::present() {
    network().present(*this);
}

void AdObject::notify(AdEvent event) const {
    if (const CallList* list = calls(event)) list->invoke();
}

const CallList* AdObject::calls(AdEvent event) const {
    switch (event) {
    case AdEvent::Loaded:
        return &onLoaded;
    case AdEvent::LoadFailed:
        return &onLoadFailed;
    case AdEvent::ShowFailed:
        return &onShowFailed;
    case AdEvent::Shown:
        return &onShown;
    case AdEvent::Clicked:
        return &onClicked;
    case AdEvent::Closed:
        return &onClosed;
    case AdEvent::Impression:
        return &onImpression;
    case AdEvent::RewardEarned:
        // No list is given here for the reward, and on a null notify() invokes nothing.
        return nullptr;
    }
    return nullptr;
}

void AdObject::onCreated() {
    // Without services (a tool that loads scenes only) the object simply hears nothing.
    if (Services* services = Services::current()) services->ads().enlist(*this);
}

void AdObject::onDestroyed() {
    if (Services* services = Services::current()) services->ads().delist(*this);
}

} // namespace engine
