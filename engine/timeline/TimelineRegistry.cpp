// engine/timeline/TimelineRegistry.cpp — track types by name.
#include "engine/timeline/TimelineRegistry.hpp"

#include <map>

namespace engine {

namespace {
std::map<std::string, std::unique_ptr<TrackType>, std::less<>>& types() {
    static std::map<std::string, std::unique_ptr<TrackType>, std::less<>> all;
    return all;
}
} // namespace

const TrackType& TimelineRegistry::add(TrackType type) {
    auto& slot = types()[type.name];
    // Replaced in place: a pointer from find() stays valid across a re-registration.
    if (slot)
        *slot = std::move(type);
    else
        slot = std::make_unique<TrackType>(std::move(type));
    return *slot;
}

const TrackType* TimelineRegistry::find(std::string_view name) {
    auto it = types().find(name);
    return it == types().end() ? nullptr : it->second.get();
}

std::vector<std::string> TimelineRegistry::names() {
    std::vector<std::string> out;
    for (const auto& [name, t] : types()) out.push_back(name);
    return out;
}

} // namespace engine
