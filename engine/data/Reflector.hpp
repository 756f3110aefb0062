// engine/data/Reflector.hpp — declares a class's fields, methods and statics for scene data and scenarios.
#pragma once
#include <concepts>
#include <limits>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Fault.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Statics.hpp"
#include "engine/data/AssetRef.hpp"
#include "engine/data/BoundCall.hpp"
#include "engine/data/ComponentType.hpp"
#include "engine/data/TemplateRef.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vec2.hpp"
#include "engine/math/Vec3.hpp"

namespace engine {

// Converts C++ members to and from Value, and fills a class's field and method tables with
// closures over member pointers. A ValueTraits specialisation gives a type's description, its
// conversion out and its checked conversion in; Reflector::field picks the one for the member's
// type and wraps it in get, set and prepare. Records recurse: their traits run R::reflect once to
// build a table of their own, then convert field by field. Reflector writes into vectors it does
// not own, so they must outlive it, and a name declared twice replaces the earlier entry.
template <class T>
class Reflector;

// A plain struct is a record when it has `static void reflect(engine::Reflector<T>&)`.
template <class T>
concept ReflectedRecord = !std::is_base_of_v<Component, T> && requires(Reflector<T> & r) {
    // The call is checked for being well formed and does not run; it has no object, so reflect
    // must be static. Components are left out because fields hold them through Ref, not by value.
    T::reflect(r);
};

// How a C++ field type maps to a Value. Every supported field type has a specialisation; using an
// unsupported type fails to compile here, naming the type.
template <class T>
struct ValueTraits;

namespace detail {
// Returns false so that a from can report and fail in one statement. It overwrites error, and
// callers further out then put their own prefix in front of the text.
inline bool kindError(std::string& error, const char* expected, const Value& v) {
    error = std::string("expected ") + expected + ", found " + kindName(v.kind);
    return false;
}
} // namespace detail

template <>
struct ValueTraits<bool> {
    static TypeDesc desc() { return {FieldKind::Bool}; }
    static Value to(bool b) { return Value::ofBool(b); }
    static bool from(bool& out, const Value& v, std::string& e) {
        // Kinds are not coerced: an Int 1 is refused for a bool field.
        if (v.kind != Value::Kind::Bool) return detail::kindError(e, "a bool", v);
        out = v.boolean;
        return true;
    }
};

template <>
struct ValueTraits<int> {
    static TypeDesc desc() { return {FieldKind::Int}; }
    static Value to(int i) { return Value::ofInt(i); }
    static bool from(int& out, const Value& v, std::string& e) {
        if (v.kind != Value::Kind::Int) return detail::kindError(e, "an integer", v);
        // The range is tested before the cast narrows the value: 3000000000 is above 2147483647,
        // so it gives an error and out keeps its old value.
        if (v.integer < std::numeric_limits<int>::min() || v.integer > std::numeric_limits<int>::max()) {
            e = "integer " + std::to_string(v.integer) + " is outside the 32-bit range";
            return false;
        }
        out = static_cast<int>(v.integer);
        return true;
    }
};

template <class F>
requires std::is_floating_point_v<F>
struct ValueTraits<F> {
    static TypeDesc desc() { return {FieldKind::Float}; }
    static Value to(F f) { return Value::ofFloat(static_cast<double>(f)); }
    static bool from(F& out, const Value& v, std::string& e) {
        if (!v.isNumber()) return detail::kindError(e, "a number", v);
        // A float member rounds to its own precision, so 0.1 comes back from to as about
        // 0.100000001.
        out = static_cast<F>(v.asNumber());
        return true;
    }
};

// Enums travel as the enumerator's number, not its name, so renumbering an enumerator changes the
// meaning of data already written.
template <class E>
requires std::is_enum_v<E>
struct ValueTraits<E> {
    static TypeDesc desc() { return {FieldKind::Int}; }
    static Value to(E x) { return Value::ofInt(static_cast<int64_t>(x)); }
    static bool from(E& out, const Value& v, std::string& e) {
        if (v.kind != Value::Kind::Int) return detail::kindError(e, "an integer", v);
        out = static_cast<E>(v.integer);
        return true;
    }
};

template <>
struct ValueTraits<std::string> {
    static TypeDesc desc() { return {FieldKind::String}; }
    static Value to(const std::string& s) { return Value::ofString(s); }
    static bool from(std::string& out, const Value& v, std::string& e) {
        if (v.kind != Value::Kind::String) return detail::kindError(e, "a string", v);
        out = v.text;
        return true;
    }
};

template <>
struct ValueTraits<Vec2> {
    static TypeDesc desc() { return {FieldKind::Vec2}; }
    // Both vector sizes share the three-component vec of Value; z is filled with 0 here and
    // ignored by from.
    static Value to(Vec2 x) { return Value::ofVec({x.x, x.y, 0}, 2); }
    static bool from(Vec2& out, const Value& v, std::string& e) {
        if (v.kind != Value::Kind::Vec) return detail::kindError(e, "a vector of 2 numbers", v);
        out = {v.vec.x, v.vec.y};
        return true;
    }
};

template <>
struct ValueTraits<Vec3> {
    static TypeDesc desc() { return {FieldKind::Vec3}; }
    static Value to(Vec3 x) { return Value::ofVec(x, 3); }
    static bool from(Vec3& out, const Value& v, std::string& e) {
        if (v.kind != Value::Kind::Vec) return detail::kindError(e, "a vector of 3 numbers", v);
        out = v.vec;
        return true;
    }
};

// Rotations are written as Euler degrees (z, then x, then y).
template <>
struct ValueTraits<Quat> {
    static TypeDesc desc() { return {FieldKind::Vec3}; }
    // One rotation has many sets of angles, so the angles given here need not be those from was
    // handed: 370 degrees about an axis turns the same as 10.
    static Value to(const Quat& q) { return Value::ofVec(q.eulerAngles(), 3); }
    static bool from(Quat& out, const Value& v, std::string& e) {
        if (v.kind != Value::Kind::Vec) return detail::kindError(e, "Euler angles (3 numbers)", v);
        out = Quat::euler(v.vec);
        return true;
    }
};

template <>
struct ValueTraits<Color> {
    static TypeDesc desc() { return {FieldKind::Color}; }
    static Value to(Color c) { return Value::ofColor(c); }
    static bool from(Color& out, const Value& v, std::string& e) {
        if (v.kind != Value::Kind::Color) return detail::kindError(e, "a colour", v);
        out = v.color;
        return true;
    }
};

template <>
struct ValueTraits<Ref<Object>> {
    static TypeDesc desc() { return {FieldKind::ObjectRef}; }
    static Value to(const Ref<Object>& r) { return Value::ofObject(r); }
    static bool from(Ref<Object>& out, const Value& v, std::string& e) {
        if (v.kind == Value::Kind::None) {
            out = nullptr;
            return true;
        }
        // A component stands for the object it sits on. An empty component reference gives an
        // empty object reference rather than an error, and the null test keeps object() from being
        // called on nothing.
        if (v.kind == Value::Kind::Component) {
            Component* c = v.component.get();
            out = c ? Ref<Object>(&c->object()) : Ref<Object>();
            return true;
        }
        if (v.kind != Value::Kind::Object) return detail::kindError(e, "an object reference", v);
        out = v.object;
        return true;
    }
};

// A component reference accepts a component of that type (or derived), or an object, which stands
// for its first component of that type.
template <class C>
requires std::is_base_of_v<Component, C>
struct ValueTraits<Ref<C>> {
    static TypeDesc desc() {
        TypeDesc d{FieldKind::ComponentRef};
        // A type_info lives as long as the program, so the description can hold a plain pointer to
        // it.
        d.componentType = &typeid(C);
        return d;
    }
    static Value to(const Ref<C>& r) { return Value::ofComponent(Ref<Component>(r.get())); }
    static bool from(Ref<C>& out, const Value& v, std::string& e) {
        if (v.kind == Value::Kind::None) {
            out = nullptr;
            return true;
        }
        if (v.kind == Value::Kind::Object) {
            Object* o = v.object.get();
            C* c = o ? o->getComponent<C>() : nullptr;
            // An empty object reference gives an empty component reference and succeeds; a live
            // object without a C is an error, because the data named something that cannot fill
            // the field.
            if (o && !c) {
                e = "object \"" + o->name() + "\" has no " + componentTypeName(typeid(C)) + " component";
                return false;
            }
            out = Ref<C>(c);
            return true;
        }
        if (v.kind != Value::Kind::Component) return detail::kindError(e, "a component reference", v);
        Component* c = v.component.get();
        C* typed = dynamic_cast<C*>(c);
        // dynamic_cast turns null into null, so an empty reference passes through as empty. A null
        // result from a live component means it is neither a C nor derived from one.
        if (c && !typed) {
            e = "expected a " + componentTypeName(typeid(C)) + " component, found " + c->typeName();
            return false;
        }
        out = Ref<C>(typed);
        return true;
    }
};

template <class E>
struct ValueTraits<std::vector<E>> {
    static TypeDesc desc() {
        TypeDesc d{FieldKind::List};
        // The description nests as the type does: a vector of vectors of int is a List whose
        // element is a List of Int.
        d.element = std::make_shared<TypeDesc>(ValueTraits<E>::desc());
        return d;
    }
    static Value to(const std::vector<E>& list) {
        std::vector<Value> items;
        items.reserve(list.size());
        for (const E& x : list) items.push_back(ValueTraits<E>::to(x));
        return Value::ofList(std::move(items));
    }
    static bool from(std::vector<E>& out, const Value& v, std::string& e) {
        if (v.kind != Value::Kind::List) return detail::kindError(e, "a list", v);
        // Elements are converted into a fresh list, so a failure halfway leaves out untouched.
        // Each one starts from E's defaults: a record element that omits a field gets the default,
        // not what the old list held at that index.
        std::vector<E> result(v.items.size());
        for (size_t i = 0; i < v.items.size(); ++i)
            if (!ValueTraits<E>::from(result[i], v.items[i], e)) {
                // Each level adds its own prefix in front, so a fault in a nested list reads as a
                // path: "[2]: [0]: expected an integer, found ...".
                e = "[" + std::to_string(i) + "]: " + e;
                return false;
            }
        out = std::move(result);
        return true;
    }
};

// desc and to come from the vector version, so scene data sees no difference between a List and a
// std::vector.
template <class E>
struct ValueTraits<List<E>> : ValueTraits<std::vector<E>> {
    static bool from(List<E>& out, const Value& v, std::string& e) {
        return ValueTraits<std::vector<E>>::from(static_cast<std::vector<E>&>(out), v, e);
    }
};

// The type parameter stands where a type goes (Type&), which parentheses would break.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define ENGINE_ASSET_TRAITS(Type, FK)                                                                        \
    template <>                                                                                              \
    struct ValueTraits<Type> {                                                                               \
        static TypeDesc desc() { return {FieldKind::FK}; }                                                   \
        static Value to(const Type& a) { return a.name.empty() ? Value::none() : Value::ofString(a.name); }  \
        static bool from(Type& out, const Value& v, std::string& e) {                                        \
            if (v.kind == Value::Kind::None) {                                                               \
                out = {};                                                                                    \
                return true;                                                                                 \
            }                                                                                                \
            if (v.kind != Value::Kind::String) return detail::kindError(e, "an asset name", v);              \
            out.name = v.text;                                                                               \
            return true;                                                                                     \
        }                                                                                                    \
    };
// The four kinds convert alike and differ in their FieldKind. None and an empty name stand for
// each other, and nothing here looks the name up, so an unknown name is accepted at this point.
ENGINE_ASSET_TRAITS(SpriteAsset, Sprite)
ENGINE_ASSET_TRAITS(TextureAsset, Texture)
ENGINE_ASSET_TRAITS(MaterialAsset, Material)
ENGINE_ASSET_TRAITS(AudioClipAsset, AudioClip)
#undef ENGINE_ASSET_TRAITS
// NOLINTEND(bugprone-macro-parentheses)

template <>
struct ValueTraits<TemplateRef> {
    static TypeDesc desc() { return {FieldKind::Template}; }
    static Value to(const TemplateRef& t) {
        if (t.empty()) return Value::none();
        Value v = Value::ofString(t.name);
        v.payload = t.data;
        return v;
    }
    static bool from(TemplateRef& out, const Value& v, std::string& e) {
        if (v.kind == Value::Kind::None) {
            out = {};
            return true;
        }
        // A string without a payload is refused, because a copy is built from the template's data
        // and a name alone does not supply it.
        if (v.kind != Value::Kind::String || !v.payload) return detail::kindError(e, "a template", v);
        out.name = v.text;
        out.data = v.payload;
        return true;
    }
};

// Bound calls arrive as records {target, method, arg} or {object, active}; see CallList.cpp.
template <>
struct ValueTraits<CallList> {
    static TypeDesc desc() { return {FieldKind::Calls}; }
    static Value to(const CallList& calls);
    static bool from(CallList& out, const Value& v, std::string& e);
};

template <ReflectedRecord R>
struct ValueTraits<R> {
    // Defined in the class: clang 14 rejects an out-of-line member of a constrained partial
    // specialisation. Reflector<R> is only named here; it is complete where info() is instantiated.
    static const RecordInfo& info() {
        // Built on the first call and kept for the run, so desc can hand out its address. A record
        // must not contain itself, even through a list: field asks for the member's desc at once,
        // which would enter info again while this static is still being initialised.
        static const RecordInfo record = [] {
            RecordInfo r;
            r.name = componentTypeName(typeid(R));
            Reflector<R> reflector(r.name, r.fields, nullptr);
            R::reflect(reflector);
            return r;
        }();
        return record;
    }
    static TypeDesc desc() {
        TypeDesc d{FieldKind::Record};
        d.record = &info();
        return d;
    }
    static Value to(const R& r) {
        Value v = Value::record();
        for (const FieldInfo& f : info().fields) v.fields.emplace_back(f.name, f.get(&r));
        return v;
    }
    static bool from(R& out, const Value& v, std::string& e) {
        if (v.kind != Value::Kind::Record) return detail::kindError(e, "a record", v);
        // Fields the value does not name keep what out already holds. Writing goes in the value's
        // order, so when one field fails, those before it have already been set.
        for (const auto& [name, x] : v.fields) {
            const FieldInfo* f = nullptr;
            for (const FieldInfo& fi : info().fields)
                if (fi.name == name) f = &fi;
            if (!f) {
                e = "unknown field \"" + name + "\" in " + info().name;
                return false;
            }
            // The owner passed on is the record itself, as an R*, which is the type self casts the
            // void pointer back to.
            if (!f->set(&out, x, e)) {
                e = name + ": " + e;
                return false;
            }
        }
        return true;
    }
};

namespace detail {
// The setter FieldInfo::prepare returns: the value converted now into a T (a record field by field,
// see below), then copied into the member that `access` reaches on each owner.
template <class T, class Access>
PreparedSet prepareMember(const Value& v, std::string& e, Access access) {
    if constexpr (ReflectedRecord<T>) {
        // A record value sets only the fields it names and leaves the others as the owner has them,
        // so it cannot become one whole record: it becomes the prepared setters of its fields.
        if (v.kind != Value::Kind::Record) {
            kindError(e, "a record", v);
            return {};
        }
        const RecordInfo& info = ValueTraits<T>::info();
        std::vector<PreparedSet> parts;
        parts.reserve(v.fields.size());
        // Names are looked up here, once, so running the prepared setter needs no search and has
        // no error left to report.
        for (const auto& [name, x] : v.fields) {
            const FieldInfo* f = nullptr;
            for (const FieldInfo& fi : info.fields)
                if (fi.name == name) f = &fi;
            if (!f) {
                e = "unknown field \"" + name + "\" in " + info.name;
                return {};
            }
            PreparedSet part = f->prepare ? f->prepare(x, e) : PreparedSet{};
            if (!part) {
                e = name + ": " + e; // a field without a prepared form leaves the record to `set`
                return {};
            }
            parts.push_back(std::move(part));
        }
        // The setter owns its parts and a copy of access, so it can outlive v. Each part gets the
        // address of the inner record as its owner, not the outer one; nested records repeat this
        // step, going one member deeper each time.
        return [access, parts = std::move(parts)](void* owner) {
            T& record = access(owner);
            for (const PreparedSet& part : parts) part(&record);
        };
    } else {
        // Other types are replaced whole by from, lists of records included, so one converted
        // value serves every owner. The capture is const inside the lambda: each call copies it
        // and leaves it intact for the next owner.
        T converted{};
        if (!ValueTraits<T>::from(converted, v, e)) return {};
        return [access, converted = std::move(converted)](void* owner) { access(owner) = converted; };
    }
}
} // namespace detail

// Declares fields, methods and statics. For a component, `owner` pointers are the Component*; for a
// record, the record itself.
template <class T>
class Reflector {
public:
    Reflector(std::string typeName, std::vector<FieldInfo>& fields, std::vector<MethodInfo>* methods)
        : typeName_(std::move(typeName)), fields_(fields), methods_(methods) {}

    template <class F>
    Reflector& field(std::string name, F T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.type = ValueTraits<F>::desc();
        // These closures capture the member pointer and not this Reflector, so the table stays
        // usable after the Reflector is gone.
        f.get = [member](const void* o) { return ValueTraits<F>::to(self(o)->*member); };
        f.set = [member](void* o, const Value& v, std::string& e) {
            return ValueTraits<F>::from(self(o)->*member, v, e);
        };
        f.prepare = [member](const Value& v, std::string& e) {
            // The F& return type is essential: without it the lambda would return a copy of the
            // member, and the prepared value would not reach the owner.
            return detail::prepareMember<F>(v, e, [member](void* o) -> F& { return self(o)->*member; });
        };
        // A name already in the table is replaced where it stands, so the order of the other
        // fields stays the same and a lookup by name meets a single entry.
        for (auto& existing : fields_)
            if (existing.name == f.name) {
                existing = std::move(f);
                return *this;
            }
        fields_.push_back(std::move(f));
        return *this;
    }

    template <class R, class... A>
    Reflector& method(std::string name, R (T::*m)(A...)) {
        // The method's result is dropped, so one that returns a value can be bound too. The
        // argument is passed on as an lvalue: parameters by value or const reference bind, an
        // rvalue reference does not.
        return addMethod<A...>(std::move(name), [m](T* t, auto&&... a) { (t->*m)(a...); });
    }
    // A pointer to a const method is a different type that the overload above does not match.
    template <class R, class... A>
    Reflector& method(std::string name, R (T::*m)(A...) const) {
        return addMethod<A...>(std::move(name), [m](T* t, auto&&... a) { (t->*m)(a...); });
    }

    // A static that lives for the run, registered with the run-reset hook and readable by scenarios.
    template <class S>
    Reflector& staticField(std::string name, S* address, S start = S{}) {
        // start defaults to S{}, not to what the static holds now: a static defined as 3 has to be
        // declared with 3 as its start.
        Statics::add(typeName_, name, address, start);
        return *this;
    }
    template <class C>
    Reflector& staticField(std::string name, Ref<C>* address) {
        Statics::add(typeName_, name, address);
        return *this;
    }

    // Inherits the fields and methods of a registered base class.
    template <class B>
    Reflector& base();

    const std::string& typeName() const { return typeName_; }

private:
    // A component's owner pointer began as a Component*, so it has to become one again before the
    // step down to T. Casting straight from void would miss the address shift when Component is
    // not at the start of T.
    static T* self(void* o) {
        if constexpr (std::is_base_of_v<Component, T>)
            return static_cast<T*>(static_cast<Component*>(o));
        else
            return static_cast<T*>(o);
    }
    static const T* self(const void* o) {
        if constexpr (std::is_base_of_v<Component, T>)
            return static_cast<const T*>(static_cast<const Component*>(o));
        else
            return static_cast<const T*>(o);
    }

    template <class... A, class Call>
    Reflector& addMethod(std::string name, Call call) {
        static_assert(sizeof...(A) <= 1, "a bound method takes at most one argument");
        static_assert(std::is_base_of_v<Component, T>, "methods are declared on components");
        MethodInfo m;
        m.name = std::move(name);
        if constexpr (sizeof...(A) == 0) {
            m.arg = ArgKind::None;
            // The downcast is unchecked: the target must be a T or derived from it.
            m.invoke = [call](Component* c, const Value&) { call(static_cast<T*>(c)); };
        } else {
            using Arg = std::remove_cvref_t<std::tuple_element_t<0, std::tuple<A...>>>;
            m.arg = argKindOf<Arg>();
            // The converted argument is a temporary that ends with the call, so a method taking a
            // const reference must copy what it wants to keep. Arg has reference and const
            // removed: const std::string& becomes std::string.
            m.invoke = [call](Component* c, const Value& v) { call(static_cast<T*>(c), convert<Arg>(v)); };
        }
        // Without a table the declaration is still checked by the compiler, but nothing is stored.
        if (methods_) {
            for (auto& existing : *methods_)
                if (existing.name == m.name) {
                    existing = std::move(m);
                    return *this;
                }
            methods_->push_back(std::move(m));
        }
        return *this;
    }

    template <class Arg>
    static constexpr ArgKind argKindOf() {
        // bool is tested first because it also counts as an integral type and would otherwise be
        // reported as Int. An enum parameter matches none of the branches and stops at the
        // assertion below.
        if constexpr (std::is_same_v<Arg, bool>)
            return ArgKind::Bool;
        else if constexpr (std::is_integral_v<Arg>)
            return ArgKind::Int;
        else if constexpr (std::is_floating_point_v<Arg>)
            return ArgKind::Float;
        else {
            static_assert(std::is_same_v<Arg, std::string>, "a bound argument is int, float, bool or string");
            return ArgKind::String;
        }
    }
    template <class Arg>
    static Arg convert(const Value& v) {
        // The value's kind is not looked at: the member that suits Arg is read whatever v holds.
        // Callers therefore have to match the value against MethodInfo::arg before invoke; a
        // String value passed to an int method would yield its integer member, not a parsed
        // number.
        if constexpr (std::is_same_v<Arg, bool>)
            return v.boolean;
        else if constexpr (std::is_integral_v<Arg>)
            return static_cast<Arg>(v.integer);
        else if constexpr (std::is_floating_point_v<Arg>)
            return static_cast<Arg>(v.asNumber());
        else
            return v.text;
    }

    std::string typeName_;
    std::vector<FieldInfo>& fields_;
    std::vector<MethodInfo>* methods_;
};

} // namespace engine
