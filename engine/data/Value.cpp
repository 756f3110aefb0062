// engine/data/Value.cpp — constructors and the readable form used in error messages.
#include "engine/data/Value.hpp"

#include <cstdio>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"

namespace engine {

// Builds tagged values and turns them back into text. Each factory starts from a default Value,
// sets `kind` and fills the one member that goes with it, so the other members keep their defaults
// and mean nothing for that kind. Records are filled through setField and read through field;
// describe follows `kind` and calls itself for nested lists and records.
Value Value::ofBool(bool b) {
    Value v;
    v.kind = Kind::Bool;
    v.boolean = b;
    return v;
}
Value Value::ofInt(int64_t i) {
    Value v;
    v.kind = Kind::Int;
    v.integer = i;
    return v;
}
Value Value::ofFloat(double f) {
    Value v;
    v.kind = Kind::Float;
    v.number = f;
    return v;
}
Value Value::ofString(std::string s) {
    Value v;
    v.kind = Kind::String;
    v.text = std::move(s);
    return v;
}
// `size` is stored as given; describe prints x and y for 2 and all three components for any other
// size.
Value Value::ofVec(Vec3 x, int size) {
    Value v;
    v.kind = Kind::Vec;
    v.vec = x;
    v.vecSize = size;
    return v;
}
Value Value::ofColor(Color c) {
    Value v;
    v.kind = Kind::Color;
    v.color = c;
    return v;
}
Value Value::ofObject(Ref<Object> o) {
    Value v;
    v.kind = Kind::Object;
    v.object = o;
    return v;
}
Value Value::ofComponent(Ref<Component> c) {
    Value v;
    v.kind = Kind::Component;
    v.component = c;
    return v;
}
Value Value::ofList(std::vector<Value> items) {
    Value v;
    v.kind = Kind::List;
    v.items = std::move(items);
    return v;
}

// A linear search that gives null for an absent name. The pointer aims into `fields`, so appending
// another field can leave it dangling.
const Value* Value::field(std::string_view name) const {
    for (auto& [n, v] : fields)
        if (n == name) return &v;
    return nullptr;
}

// Names stay unique: an existing field is overwritten where it stands and keeps its position, a
// new one goes to the end. `kind` is left alone, so start from record() if the result is to be
// described as one.
void Value::setField(std::string name, Value v) {
    for (auto& [n, x] : fields)
        if (n == name) {
            x = std::move(v);
            return;
        }
    fields.emplace_back(std::move(name), std::move(v));
}

// %g keeps six significant digits and drops trailing zeros: 3.0 gives 3, 1234567.0 gives
// 1.23457e+06.
static std::string fmt(double d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", d);
    return buf;
}

std::string Value::describe() const {
    switch (kind) {
    case Kind::None:
        return "none";
    case Kind::Bool:
        return boolean ? "true" : "false";
    case Kind::Int:
        return std::to_string(integer);
    case Kind::Float:
        return fmt(this->number);
    case Kind::String:
        return "\"" + text + "\"";
    case Kind::Vec:
        return vecSize == 2 ? "[" + fmt(vec.x) + ", " + fmt(vec.y) + "]"
                            : "[" + fmt(vec.x) + ", " + fmt(vec.y) + ", " + fmt(vec.z) + "]";
    case Kind::Color:
        return "rgba(" + fmt(color.r) + ", " + fmt(color.g) + ", " + fmt(color.b) + ", " + fmt(color.a) + ")";
    case Kind::Object: {
        // A reference that yields null reads as none, just like an empty value.
        Object* o = object.get();
        return o ? "@" + o->name() : "none";
    }
    case Kind::Component: {
        Component* c = component.get();
        return c ? "@" + c->object().name() + ":" + c->typeName() : "none";
    }
    case Kind::List: {
        std::string s = "[";
        for (size_t i = 0; i < items.size(); ++i) s += (i ? ", " : "") + items[i].describe();
        return s + "]";
    }
    case Kind::Record: {
        std::string s = "{";
        for (size_t i = 0; i < fields.size(); ++i)
            s += (i ? ", " : "") + fields[i].first + ": " + fields[i].second.describe();
        return s + "}";
    }
    }
    // Reached only by a `kind` outside the enumerators, as every listed one returns above.
    return "?";
}

const char* kindName(Value::Kind kind) {
    switch (kind) {
    case Value::Kind::None:
        return "nothing";
    case Value::Kind::Bool:
        return "a bool";
    case Value::Kind::Int:
        return "an integer";
    case Value::Kind::Float:
        return "a number";
    case Value::Kind::String:
        return "a string";
    case Value::Kind::Vec:
        return "a vector";
    case Value::Kind::Color:
        return "a colour";
    case Value::Kind::Object:
        return "an object reference";
    case Value::Kind::Component:
        return "a component reference";
    case Value::Kind::List:
        return "a list";
    case Value::Kind::Record:
        return "a record";
    }
    return "?";
}

} // namespace engine
