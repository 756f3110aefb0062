// game/wiring/BackKey.hpp — a scene-data helper: the back key (Escape, a phone's back button) does what
// the screen's own Back control does.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/data/BoundCall.hpp"

namespace engine {
template <class T>
class Reflector;
class Button;
class Input;
} // namespace engine

// Placed in each screen's data, usually on the Back (or pause) button itself, so that it lives and
// dies with that control: a tab or panel that is hidden takes its back key with it.
//
// When `button` is set, the key acts only while a touch at that button's centre would press it
// (pressable, and the topmost thing there): a dialog, the pause panel or an ad over the control
// swallows the key as it would swallow a thumb. `onBack` runs on the key; when it is empty, the
// button's own onClick runs instead, so the scene data need not repeat the button's calls.
//
// The pad's back button is the back key too; so is B while a PadFocus is live (a menu, the pause
// panel), never in play, where B brakes. With `start` set (the pause and resume controls) the pad's
// start button answers as well, so that start pauses and resumes.
//
// One back key press is handled once: the first live helper to see it in a frame takes it, so a
// control that a handler shows in the same frame (pause, then the pause panel's resume) does not
// answer the same press.
class BackKey : public engine::Component {
public:
    engine::CallList onBack;
    engine::Ref<engine::Button> button;
    bool start = false;

    static void reflect(engine::Reflector<BackKey>& r);

    void Back(); // what the key does, callable from a scenario or another binding

protected:
    void onUpdate() override;

private:
    bool buttonReachable() const;
    bool pressedNow(const engine::Input& input) const;
};
