// tests/engine/ui/UiFixture.cpp — scene building helpers for the UI tests.
#include "tests/engine/ui/UiFixture.hpp"

#include "engine/data/TypeRegistry.hpp"
#include "engine/ui/UiTypes.hpp"

using namespace engine;

namespace uitest {

void PressLog::reflect(Reflector<PressLog>& r) {
    r.method("hit", &PressLog::hit);
}

UiFixture::UiFixture() {
    // Screen state is shared by every test in the process, so it is reset here and again in the
    // destructor: a test that calls Screen::setSize(1280, 720) must not pass that size on to the
    // next one.
    Screen::reset();
    registerUiTypes();
    TypeRegistry::add<PressLog>("PressLog");
    log = world.createObject("Log")->addComponent<PressLog>();
}

UiFixture::~UiFixture() {
    Screen::reset();
}

Object* UiFixture::canvas(const std::string& name, int sortOrder) {
    Object* o = world.createObject(name);
    o->addComponent<Canvas>()->sortOrder = sortOrder;
    return o;
}

Object* UiFixture::box(Object* parent, const std::string& name, Vec2 center, Vec2 size) {
    Object* o = world.createObject(name, parent);
    auto* rt = o->addComponent<RectTransform>();
    rt->setAnchor({0, 0});
    rt->position = center;
    rt->size = size;
    return o;
}

// The call binds whatever `log` points at now, so after world.dropAll() a test has to make a new
// log before it builds buttons. PressLog must be registered already, as the lookup result is used
// unchecked.
BoundCall UiFixture::pressCall(const std::string& who) {
    BoundCall call;
    call.target = Ref<Component>(log);
    call.method = TypeRegistry::find("PressLog")->method("hit");
    call.methodName = "hit";
    call.arg = Value::ofString(who);
    return call;
}

Button* UiFixture::button(Object* parent, const std::string& name, Vec2 center, Vec2 size) {
    Object* o = box(parent, name, center, size);
    o->addComponent<Image>();
    auto* b = o->addComponent<Button>();
    b->onClick.calls.push_back(pressCall(name));
    return b;
}

void UiFixture::touch(Vec2 from, Vec2 to) {
    // Ids run from 101 up, clear of the literal finger 1 that tests use for touches they drive by
    // hand.
    int finger = ++nextFinger_;
    input.pushTouchDown(finger, from, PointerSpace::Reference);
    world.frame();
    input.pushTouchUp(finger, to, PointerSpace::Reference);
    world.frame();
}

} // namespace uitest
