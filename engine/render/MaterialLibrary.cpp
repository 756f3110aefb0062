// engine/render/MaterialLibrary.cpp — shared materials with their defined values kept for resets.
#include "engine/render/MaterialLibrary.hpp"

#include "engine/core/Log.hpp"

#include <utility>

namespace engine {

std::shared_ptr<Material> MaterialLibrary::define(const std::string& name, Material material) {
    material.name = name;
    auto [it, inserted] = defined_.try_emplace(name);
    Entry& e = it->second;
    e.defined = material;
    if (inserted) {
        // A holder that asked before the definition keeps its stand-in object, which now turns into
        // the real material.
        auto stand = unknown_.find(name);
        if (stand != unknown_.end()) {
            e.shared = std::move(stand->second.shared);
            unknown_.erase(stand);
        } else {
            e.shared = std::make_shared<Material>();
        }
    }
    *e.shared = std::move(material);
    byName_[name] = e.shared;
    recent_ = {};
    return e.shared;
}

std::shared_ptr<Material> MaterialLibrary::get(const std::string& name) {
    if (auto found = find(name)) return found;
    StandIn& stand = unknown_[name];
    if (!stand.shared) stand.shared = std::make_shared<Material>(fallback(name));
    if (!stand.reported) {
        Log::error("render: unknown material \"" + name + "\"");
        stand.reported = true;
    }
    return stand.shared;
}

size_t MaterialLibrary::recentSlot(const std::string& name) {
    if (name.empty()) return 0;
    const auto first = static_cast<unsigned char>(name.front());
    const auto last = static_cast<unsigned char>(name.back());
    return (name.size() * 7 + first * 3 + last) % kRecent;
}

std::shared_ptr<Material> MaterialLibrary::find(const std::string& name) const {
    Recent& recent = recent_[recentSlot(name)];
    if (recent.shared && recent.name == name) return recent.shared;
    auto it = byName_.find(name);
    if (it == byName_.end()) return nullptr;
    recent.name = name;
    recent.shared = it->second;
    return it->second;
}

void MaterialLibrary::resetAll() {
    for (auto& [name, e] : defined_) *e.shared = e.defined;
    // Holders of a stand-in keep sharing it; it is magenta again and the name is reported on next use.
    for (auto& [name, stand] : unknown_) {
        *stand.shared = fallback(name);
        stand.reported = false;
    }
}

std::vector<std::string> MaterialLibrary::names() const {
    std::vector<std::string> out;
    out.reserve(defined_.size());
    for (const auto& [name, e] : defined_) out.push_back(name);
    return out;
}

Material MaterialLibrary::fallback(const std::string& name) {
    Material m;
    m.name = name;
    m.color = Color{1.0f, 0.0f, 1.0f, 1.0f};
    return m;
}

} // namespace engine
