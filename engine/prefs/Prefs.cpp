// engine/prefs/Prefs.cpp — the installed store.
#include "engine/prefs/Prefs.hpp"

#include <cassert>

#include "engine/core/Fault.hpp"

namespace engine {

namespace {
// Keeps one borrowed pointer that store() hands out as a reference; install replaces it without
// closing or deleting the previous store.
PrefStore* g_store = nullptr;
}

void Prefs::install(PrefStore* store) {
    g_store = store;
}
bool Prefs::installed() {
    return g_store != nullptr;
}

PrefStore& Prefs::store() {
    assert(g_store && "no preference store installed: the runner calls Prefs::install after opening one");
    // Still stops a null dereference when NDEBUG compiles the assert out.
    if (!g_store) throw MissingReference("no preference store installed");
    return *g_store;
}

} // namespace engine
