// engine/data/Value.hpp — a reflected value: what scene data writes into fields and scenarios read back.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Vec3.hpp"

namespace engine {

class Object;
class Component;
struct ValueField;

struct Value {
    enum class Kind : uint8_t { None, Bool, Int, Float, String, Vec, Color, Object, Component, List, Record };

    Kind kind = Kind::None;
    bool boolean = false;
    int64_t integer = 0;
    double number = 0;
    std::string text;
    Vec3 vec;        // Vec2 values use x and y
    int vecSize = 3; // 2 or 3
    Color color;
    Ref<Object> object;
    Ref<Component> component;
    std::vector<Value> items;            // List
    std::vector<ValueField> fields;      // Record, in declaration order
    std::shared_ptr<const void> payload; // loader data behind a template reference

    static Value none();
    static Value ofBool(bool b);
    static Value ofInt(int64_t i);
    static Value ofFloat(double f);
    static Value ofString(std::string s);
    static Value ofVec(Vec3 v, int size = 3);
    static Value ofColor(Color c);
    static Value ofObject(Ref<Object> o);
    static Value ofComponent(Ref<Component> c);
    static Value ofList(std::vector<Value> items);
    static Value record();

    bool isNumber() const { return kind == Kind::Int || kind == Kind::Float; }
    double asNumber() const { return kind == Kind::Int ? double(integer) : number; }
    const Value* field(std::string_view name) const;
    void setField(std::string name, Value v);
    // A readable form for messages: 3, 2.5, true, "text", [1, 2], {a: 1}, @Name.
    std::string describe() const;
};

// A named field of a Record. A struct of its own rather than std::pair<std::string, Value>: a pair of
// a type not yet complete is rejected by some standard libraries' constraint checks (clang 14 with
// libstdc++ 12), and a vector of a declared struct is not. It keeps the pair's names, so `.first`,
// `.second` and structured bindings read the same.
struct ValueField {
    std::string first;
    Value second;
    ValueField() = default;
    ValueField(std::string name, Value value) : first(std::move(name)), second(std::move(value)) {}
};

// Defined here: a Value's special members need ValueField complete.
inline Value Value::none() {
    return {};
}
inline Value Value::record() {
    Value v;
    v.kind = Kind::Record;
    return v;
}

const char* kindName(Value::Kind kind);

} // namespace engine
