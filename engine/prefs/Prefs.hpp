// engine/prefs/Prefs.hpp — the run's preference store, as game code reaches it.
#pragma once
#include "engine/prefs/PrefStore.hpp"

namespace engine {

// The runner opens one store per run and installs it here; game code reads and writes through it.
class Prefs {
public:
    static void install(PrefStore* store);
    static bool installed();
    static PrefStore& store(); // asserts when no store is installed

    static int getInt(std::string_view key, int defaultValue) { return store().getInt(key, defaultValue); }
    static void setInt(std::string_view key, int value) { store().setInt(key, value); }
    static bool hasKey(std::string_view key) { return store().hasKey(key); }
    static void deleteAll() { store().deleteAll(); }
    static bool flush() { return store().flush(); }
    static bool takeSaveFailureNotice() { return store().takeSaveFailureNotice(); }
};

} // namespace engine
