// engine/data/BoundCall.cpp — running bound calls, and their conversion from scene-data records.
#include "engine/data/BoundCall.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/data/TypeRegistry.hpp"

namespace engine {

// SetActive acts on the object directly, while Call goes through World::invoke, which turns a
// fault in the method into one error line. Both read their Ref here, at run time, so a binding
// whose object is gone logs an error and returns.
void BoundCall::invoke() const {
    if (action == Action::SetActive) {
        Object* o = object.get();
        if (!o) {
            Log::error("setActive: referenced object was destroyed or never set");
            return;
        }
        o->setActive(active);
        return;
    }
    Component* c = target.get();
    if (!c || !method) {
        // A default-built call has no method name, so the log line falls back to "call" as its
        // subject.
        Log::error((methodName.empty() ? std::string("call") : methodName) +
                   ": referenced target was destroyed or never set");
        return;
    }
    // The lambda captures copies and not `this`: the method may rebuild the list that holds this
    // BoundCall, and the argument must outlive that.
    const MethodInfo* m = method;
    Value a = arg;
    c->world().invoke(c, m->name, [c, m, a] { m->invoke(c, a); });
}

// SetActive entries never match. A null or None `a` accepts whatever argument is bound.
bool BoundCall::matches(const Component* t, std::string_view m, const Value* a) const {
    if (action != Action::Call || target.get() != t || methodName != m) return false;
    if (!a || a->kind == Value::Kind::None) return true;
    // Must come before the kind check: numbers compare by value, so Int 2 matches a bound Float
    // 2.0.
    if (a->isNumber() && arg.isNumber()) return a->asNumber() == arg.asNumber();
    if (a->kind != arg.kind) return false;
    switch (a->kind) {
    case Value::Kind::Bool:
        return a->boolean == arg.boolean;
    case Value::Kind::String:
        return a->text == arg.text;
    // Other kinds, such as lists and records, never match, even when their contents are equal.
    default:
        return false;
    }
}

void CallList::invoke() const {
    // Copy first: a call may load a scene or rebuild the list that holds these calls.
    std::vector<BoundCall> copy = calls;
    // Each copy checks its own target when its turn comes, and calls added to the list meanwhile
    // wait for the next invoke.
    for (const BoundCall& c : copy) c.invoke();
}

bool CallList::includes(const Component* target, std::string_view method, const Value* arg) const {
    for (const BoundCall& c : calls)
        if (c.matches(target, method, arg)) return true;
    return false;
}

// Writes the record shapes that from() reads back. Only SetActive records carry "object", the
// field from() uses to tell the two apart; a None argument is left out, and from() reads its
// absence as None.
Value ValueTraits<CallList>::to(const CallList& list) {
    std::vector<Value> items;
    for (const BoundCall& c : list.calls) {
        Value r = Value::record();
        if (c.action == BoundCall::Action::SetActive) {
            r.setField("object", Value::ofObject(c.object));
            r.setField("active", Value::ofBool(c.active));
        } else {
            r.setField("target", Value::ofComponent(c.target));
            r.setField("method", Value::ofString(c.methodName));
            if (c.arg.kind != Value::Kind::None) r.setField("arg", c.arg);
        }
        items.push_back(std::move(r));
    }
    return Value::ofList(std::move(items));
}

// Float takes any number but Int takes only Int: Int 3 fits a Float method, Float 3.0 does not fit
// an Int one.
static bool argFits(ArgKind want, const Value& v) {
    switch (want) {
    case ArgKind::None:
        return v.kind == Value::Kind::None;
    case ArgKind::Bool:
        return v.kind == Value::Kind::Bool;
    case ArgKind::Int:
        return v.kind == Value::Kind::Int;
    case ArgKind::Float:
        return v.isNumber();
    case ArgKind::String:
        return v.kind == Value::Kind::String;
    }
    return false;
}

// All or nothing: calls gather in `result`, so on failure `out` keeps its old contents and `e`
// starts with the zero-based index, such as "[2]: " for the third item.
bool ValueTraits<CallList>::from(CallList& out, const Value& v, std::string& e) {
    if (v.kind != Value::Kind::List) return detail::kindError(e, "a list of bound calls", v);
    CallList result;
    for (size_t i = 0; i < v.items.size(); ++i) {
        const Value& item = v.items[i];
        std::string where = "[" + std::to_string(i) + "]: ";
        if (item.kind != Value::Kind::Record) {
            e = where + "expected a bound call record";
            return false;
        }
        BoundCall call;
        // The presence of "object" alone selects SetActive; any "target" beside it is ignored.
        if (const Value* obj = item.field("object")) {
            call.action = BoundCall::Action::SetActive;
            // A component reference stands for the object it sits on. An empty reference is
            // accepted here and reported only when the call runs.
            call.object = obj->kind == Value::Kind::Component && obj->component
                              ? Ref<Object>(&obj->component->object())
                              : obj->object;
            const Value* active = item.field("active");
            if (!active || active->kind != Value::Kind::Bool) {
                e = where + "setActive needs a bool value";
                return false;
            }
            call.active = active->boolean;
        } else {
            const Value* target = item.field("target");
            const Value* method = item.field("method");
            if (!target || target->kind != Value::Kind::Component || !method ||
                method->kind != Value::Kind::String) {
                e = where + "expected a call of a component method";
                return false;
            }
            // An empty target leaves `type` and `m` null, so it fails below as an unknown method
            // on "?".
            Component* c = target->component.get();
            const ComponentType* type = c ? TypeRegistry::of(*c) : nullptr;
            const MethodInfo* m = type ? type->method(method->text) : nullptr;
            if (!m) {
                e = where + "unknown method \"" + method->text + "\" on " +
                    (c ? c->typeName() : std::string("?"));
                return false;
            }
            const Value* arg = item.field("arg");
            Value a = arg ? *arg : Value::none();
            // A missing argument counts as None, so this rejects both a needed argument left out
            // and one given to a method that takes none.
            if (!argFits(m->arg, a)) {
                e = where + method->text + " takes " + argKindName(m->arg) + ", found " + kindName(a.kind);
                return false;
            }
            call.target = target->component;
            call.method = m;
            call.methodName = m->name;
            // Kept in the kind it was written in: an Int bound to a Float method stays Int.
            call.arg = a;
        }
        result.calls.push_back(std::move(call));
    }
    out = std::move(result);
    return true;
}

} // namespace engine
