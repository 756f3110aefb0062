// engine/core/Statics.hpp — the registry of static fields that live for the run, and the run-reset hook.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Ref.hpp"

namespace engine {

// What a scenario can read of a static: ints, floats, bools and strings; a handle static reads as
// "set" or "empty" through a bool.
using StaticValue = std::variant<bool, int, double, std::string>;

// Every static field the game names is registered once with its class, field, type and start value,
// so that scenarios can read it and a run restart returns each to its start value, as a new process
// would. Other run-wide state (materials, counters) registers a reset hook here too.
class Statics {
public:
    static void add(std::string_view cls, std::string_view field, int* value, int start);
    static void add(std::string_view cls, std::string_view field, float* value, float start);
    static void add(std::string_view cls, std::string_view field, bool* value, bool start);
    static void add(std::string_view cls, std::string_view field, std::string* value, std::string start);
    template <class T>
    static void add(std::string_view cls, std::string_view field, Ref<T>* value) {
        addEntry(
            cls, field, [value] { *value = Ref<T>(); }, [value] { return StaticValue{bool(*value)}; });
    }

    static std::optional<StaticValue> read(std::string_view cls, std::string_view field);
    // Returns every registered static to its start value and runs every reset hook, in registration order.
    static void resetAll();
    static void addResetHook(std::string_view name, std::function<void()> reset);
    static std::vector<std::string> names();

private:
    static void addEntry(std::string_view cls, std::string_view field, std::function<void()> reset,
                         std::function<StaticValue()> read);
};

} // namespace engine
