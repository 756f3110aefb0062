// game/profile/StoredValue.cpp — stored numbers read soundly.
#include "game/profile/StoredValue.hpp"

#include <algorithm>
#include <climits>

#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"

// Clamps stored numbers into the range their reader can use and logs the first bad value of each
// key. The set of names already reported is shared by all readers and emptied by the reset hook.
std::set<std::string> StoredValue::reported_;

void StoredValue::registerStatics() {
    engine::Statics::addResetHook("StoredValue.reported_", [] { reported_.clear(); });
}

bool StoredValue::firstReport(const std::string& name) {
    // The insertion reports whether the name was new, so the test and the marking are one step.
    return reported_.insert(name).second;
}

int StoredValue::inRange(const std::string& key, int value, int lo, int hi) {
    hi = std::max(lo, hi); // an empty range reads as its low end
    if (value >= lo && value <= hi) return value;
    // For example, -5 under a key with the range 0..INT_MAX is logged as not "0 or more" and read
    // as 0; 9 in 1..5 is read as 5.
    const std::string range =
        hi == INT_MAX ? std::to_string(lo) + " or more" : std::to_string(lo) + ".." + std::to_string(hi);
    return readAs(key, value, std::clamp(value, lo, hi), range);
}

int StoredValue::readAs(const std::string& key, int value, int sound, const std::string& meanings) {
    if (firstReport(key))
        engine::Log::warning("profile: stored \"" + key + "\" holds " + std::to_string(value) + ", not " +
                             meanings + "; read as " + std::to_string(sound));
    return sound;
}
