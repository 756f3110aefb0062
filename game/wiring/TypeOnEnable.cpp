// game/wiring/TypeOnEnable.cpp — hides the label, waits for the game's write, then types it.
#include "game/wiring/TypeOnEnable.hpp"

#include "engine/core/Object.hpp"
#include "engine/data/Reflector.hpp"
#include "game/presentation/AutoType.hpp"

void TypeOnEnable::reflect(engine::Reflector<TypeOnEnable>& r) {
    r.field("label", &TypeOnEnable::label)
        .field("message", &TypeOnEnable::message)
        .field("typer", &TypeOnEnable::typer);
}

void TypeOnEnable::onEnabled() {
    label->setEnabled(false);
    hid_ = true;
    start(typeNextFrame(), "typeNextFrame");
}

void TypeOnEnable::onDisabled() {
    // The sequence stops with the object; the label must not stay hidden for the next time.
    if (hid_)
        if (engine::TextLabel* l = label.get()) l->setEnabled(true);
    hid_ = false;
}

engine::Sequence TypeOnEnable::typeNextFrame() {
    co_await nextFrame();
    label->setEnabled(true);
    hid_ = false;
    std::string text = message.empty() ? label->text() : message;
    AutoType& type = typer.get() ? *typer.get() : object().requireComponent<AutoType>();
    type.typeText(label, std::move(text));
}
