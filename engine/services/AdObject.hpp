// engine/services/AdObject.hpp — the base of the ready-made full-screen ad scene objects: readiness,
// present, and the notifications bound in scene data.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/data/BoundCall.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/services/AdTypes.hpp"

namespace engine {

class AdNetwork;

// Talks to the ad network of the process (Services::current()). A notification runs the bound calls
// of its field in the input step of a frame (see AdNetwork); it reaches the object whether or not the
// object is live, as long as the object exists. Created objects hear loaded whenever an ad of their
// kind becomes ready; the presenting object hears everything about its showing.
class AdObject : public Component {
public:
    CallList onLoaded;
    CallList onLoadFailed;
    CallList onShowFailed;
    CallList onShown;
    CallList onClicked;
    CallList onClosed;
    CallList onImpression;

    virtual AdKind kind() const = 0;

    // Whether an ad of this kind is ready to be presented now.
    bool isReady() const;
    // Asks the network to present an ad of this kind. With nothing ready the request still counts and
    // show-failed follows.
    void present();

    // Runs the bound calls of one notification now (the network calls this in the input step).
    void notify(AdEvent event) const;

protected:
    AdObject() = default;
    void onCreated() override;
    void onDestroyed() override;

    virtual const CallList* calls(AdEvent event) const;
    // The notification fields and the present method, for the reflect() of each concrete type.
    template <class T>
    static void reflectCommon(Reflector<T>& r) {
        r.field("onLoaded", static_cast<CallList T::*>(&AdObject::onLoaded))
            .field("onLoadFailed", static_cast<CallList T::*>(&AdObject::onLoadFailed))
            .field("onShowFailed", static_cast<CallList T::*>(&AdObject::onShowFailed))
            .field("onShown", static_cast<CallList T::*>(&AdObject::onShown))
            .field("onClicked", static_cast<CallList T::*>(&AdObject::onClicked))
            .field("onClosed", static_cast<CallList T::*>(&AdObject::onClosed))
            .field("onImpression", static_cast<CallList T::*>(&AdObject::onImpression))
            .method("present", static_cast<void (T::*)()>(&AdObject::present));
    }

private:
    static AdNetwork& network(); // a MissingReference fault when no Services exist
};

} // namespace engine
