// engine/data/TypeDesc.hpp — the description of a reflected field's type.
#pragma once
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace engine {

struct FieldInfo;

enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    Vec2,
    Vec3,
    Color,
    ObjectRef,
    ComponentRef,
    List,
    Record,
    Template,
    Sprite,
    Texture,
    Material,
    AudioClip,
    Calls, // a list of bound calls (button presses, notifications)
};

const char* fieldKindName(FieldKind kind);

struct RecordInfo {
    std::string name;
    std::vector<FieldInfo> fields;
};

struct TypeDesc {
    TypeDesc(FieldKind k = FieldKind::Int) : kind(k) {}

    FieldKind kind;
    const std::type_info* componentType = nullptr; // ComponentRef: the C++ type of the component
    std::shared_ptr<const TypeDesc> element;       // List: the element type
    const RecordInfo* record = nullptr;            // Record: its fields
};

} // namespace engine
