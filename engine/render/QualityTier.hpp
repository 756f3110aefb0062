// engine/render/QualityTier.hpp — the named looks a renderer can draw at, cheapest first.
#pragma once
#include <optional>
#include <span>
#include <string_view>

namespace engine {

// Each tier draws what the one below it draws, and more:
//   low     sun, sky-and-ground ambient, fog, and soft blob shadows under what carries one: the
//           default, which holds the frame budget on a two-core software renderer
//   medium  low, with the edges smoothed by a post pass over the 3D picture (the interface stays
//           sharp, drawn after it)
//   high    medium, with the sun's shadows from a shadow map in place of the blobs
enum class QualityTier { low, medium, high };

inline constexpr QualityTier defaultQualityTier = QualityTier::low;

std::string_view qualityTierName(QualityTier tier);
// The tier of a name as qualityTierName gives it; nothing for any other text.
std::optional<QualityTier> qualityTierNamed(std::string_view name);
// Every tier, cheapest first.
std::span<const QualityTier> allQualityTiers();

constexpr bool tierSmoothsEdges(QualityTier t) {
    return t >= QualityTier::medium;
}
constexpr bool tierMapsShadows(QualityTier t) {
    return t >= QualityTier::high;
}

} // namespace engine
