// engine/render/QualityTier.cpp — tier names.
#include "engine/render/QualityTier.hpp"

#include <array>

namespace engine {

namespace {
// Maps tiers to names and back through one switch: the reverse lookup names each tier in this
// array and compares, so a tier left out of the array is neither found by name nor listed.
constexpr std::array<QualityTier, 3> tiers{QualityTier::low, QualityTier::medium, QualityTier::high};
}

std::string_view qualityTierName(QualityTier tier) {
    switch (tier) {
    case QualityTier::low:
        return "low";
    case QualityTier::medium:
        return "medium";
    case QualityTier::high:
        return "high";
    }
    return "low";
}

std::optional<QualityTier> qualityTierNamed(std::string_view name) {
    for (QualityTier t : tiers)
        if (qualityTierName(t) == name) return t;
    return std::nullopt;
}

std::span<const QualityTier> allQualityTiers() {
    return tiers;
}

} // namespace engine
