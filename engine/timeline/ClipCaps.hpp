// engine/timeline/ClipCaps.hpp — what a clip type supports, as bit flags in an int.
#pragma once

namespace engine {

// A clip type reports its capabilities as the sum of these flags. The timeline loader refuses clip
// settings a type does not support (an ease on a clip that does not blend, say), so a file never asks
// for behaviour that would be silently dropped.
//   Looping, AutoScale: declarations for clip types whose content has its own length; the built-in
//     clips have none, and no field of a timeline file depends on them.
//   Extrapolation: "preExtrapolation" / "postExtrapolation" may be "hold".
//   ClipIn: "clipIn" (seconds added to the clip's local time) may be set.
//   SpeedMultiplier: "speed" (local time runs at that rate) may be set.
//   Blending: "easeIn" / "easeOut" may be above 0 (linear weight ramps).
namespace ClipCaps {
constexpr int None = 0;
constexpr int Looping = 1;
constexpr int Extrapolation = 2;
constexpr int ClipIn = 4;
constexpr int SpeedMultiplier = 8;
constexpr int Blending = 16;
constexpr int AutoScale = 32;
constexpr int All = Looping | Extrapolation | ClipIn | SpeedMultiplier | Blending | AutoScale;
} // namespace ClipCaps

} // namespace engine
