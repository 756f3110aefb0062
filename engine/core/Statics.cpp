// engine/core/Statics.cpp — registered statics; registering a name twice replaces the entry (a test
// that registers its own statics may run its set-up more than once).
#include "engine/core/Statics.hpp"

#include <cassert>

namespace engine {

namespace {
// Keeps one process-wide list of named closures, which point at the caller's variables instead of
// holding their values. The add overloads here set the variable to its start value at once, then
// register through addEntry and put. Reading and listing skip entries without a reader, while a
// reset runs through them all.
struct Entry {
    std::string name; // "Class.field"
    std::function<void()> reset;
    std::function<StaticValue()> read; // empty for plain reset hooks
};
std::vector<Entry>& entries() {
    // Built on first use, so a static initializer in another source file can register before this
    // one's have run.
    static std::vector<Entry> e;
    return e;
}
void put(Entry e) {
    for (auto& x : entries())
        if (x.name == e.name) {
            // Replaced in place, so a name registered again keeps its position in the reset order.
            x = std::move(e);
            return;
        }
    entries().push_back(std::move(e));
}
} // namespace

void Statics::addEntry(std::string_view cls, std::string_view field, std::function<void()> reset,
                       std::function<StaticValue()> read) {
    put({std::string(cls) + "." + std::string(field), std::move(reset), std::move(read)});
}

void Statics::add(std::string_view cls, std::string_view field, int* value, int start) {
    *value = start;
    addEntry(
        cls, field, [value, start] { *value = start; }, [value] { return StaticValue{*value}; });
}
void Statics::add(std::string_view cls, std::string_view field, float* value, float start) {
    *value = start;
    // StaticValue has no float, so the value is widened: 0.1f reads back as about 0.1000000015,
    // not as the double 0.1.
    addEntry(
        cls, field, [value, start] { *value = start; }, [value] { return StaticValue{double(*value)}; });
}
void Statics::add(std::string_view cls, std::string_view field, bool* value, bool start) {
    *value = start;
    addEntry(
        cls, field, [value, start] { *value = start; }, [value] { return StaticValue{*value}; });
}
void Statics::add(std::string_view cls, std::string_view field, std::string* value, std::string start) {
    *value = start;
    // The start value moves into the closure only after the variable has been given its copy.
    addEntry(
        cls, field, [value, start = std::move(start)] { *value = start; },
        [value] { return StaticValue{*value}; });
}

void Statics::addResetHook(std::string_view name, std::function<void()> reset) {
    // The empty reader keeps hooks out of read() and names().
    put({"#" + std::string(name), std::move(reset), {}});
}

std::optional<StaticValue> Statics::read(std::string_view cls, std::string_view field) {
    std::string name = std::string(cls) + "." + std::string(field);
    for (auto& e : entries())
        if (e.name == name && e.read) return e.read();
    return std::nullopt;
}

void Statics::resetAll() {
    // A reset must not register a new name, since growing the vector would invalidate this loop.
    for (auto& e : entries()) e.reset();
}

std::vector<std::string> Statics::names() {
    std::vector<std::string> out;
    for (auto& e : entries())
        if (e.read) out.push_back(e.name);
    return out;
}

} // namespace engine
