// game/profile/StoredValue.hpp — stored numbers read soundly: one line per key per run for a bad one.
#pragma once
#include <set>
#include <string>

// The store hands back whatever its file holds, and a damaged or edited file can hold any 32-bit
// value. A reader that turns a value into an index or a count reads it through here: a value its key
// cannot mean is read as the nearest sound one. Nothing is written back; the game's own next write of
// the key (if it makes one) stores the sound value. The line is written once per key per run, so that
// a value read every frame does not flood the log; a restart is a new run.
class StoredValue {
public:
    // `value`, as read under `key`, clamped into lo..hi (lo alone when hi is below lo).
    static int inRange(const std::string& key, int value, int lo, int hi);
    // The value `readAs` that stands for `value` under `key`, which is not one of `meanings`.
    static int readAs(const std::string& key, int value, int sound, const std::string& meanings);
    // True the first time `name` is reported in this run: the caller then writes its one line.
    static bool firstReport(const std::string& name);

    static void registerStatics();

private:
    static std::set<std::string> reported_;
};
