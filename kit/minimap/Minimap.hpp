// kit/minimap/Minimap.hpp — the level seen from above in a UI rectangle, with dots for the target and
// markers.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Fault.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Vec2.hpp"
#include "engine/math/Vec3.hpp"

namespace engine {
class Camera;
class Object;
class RectTransform;
template <class T>
class Reflector;
} // namespace engine

namespace kit {

// Drawn by a second camera: the Camera on this object (required) looks straight down (+z of the
// world at the top of the map, +x to the right) from `height` metres above the ground, its viewport
// laid over the UI rectangle `rect`, with a narrow field of view chosen so that the map shows
// `viewSize` metres from its top edge to its bottom edge (from that height the perspective is all
// but orthographic). Give the camera a depth above the main camera's so it draws over the main view.
//
// The view: with followTarget it is centred on the target, kept inside the level's area (worldCenter,
// worldSize in x and z) when the area is larger than the view; without, it shows the whole area.
// The dots: small UI images made as children of the rectangle's object, one in `targetColor` for the
// target and one in `markerColor` for each object of `markers` (the chased vehicle, a goal), placed
// where those objects are on the map and hidden while outside it. An empty `rect` leaves the camera's
// own viewport as it is and draws no dots.
//
// Drawn without the world: with showWorld false the camera stays off and the map is the rectangle's
// own background with, when drawFeatures is set, every MapFeature of the loaded objects (roads, houses)
// as flat strips cut to the map's edge, found when the map goes live. Strips lie under the dots.
// Options of the dots: with clampMarkers a marker off the map sits on its edge, towards where it is,
// instead of hiding (a chased vehicle stays findable however far); with showHeading the target's dot
// carries an arrow of its heading (one of eight directions, north up).
//
// Switching: the component's enabled flag. While not live the camera is switched off and the dots
// hidden, and nothing follows; the game sets `target` and toggles `enabled`.
class Minimap : public engine::Component {
public:
    engine::Ref<engine::Object> target;
    engine::Vec3 worldCenter{};
    engine::Vec2 worldSize{200.0f, 200.0f}; // metres along x and z
    engine::Ref<engine::RectTransform> rect;
    bool followTarget = true;
    float viewSize = 80.0f; // metres from the map's top edge to its bottom edge when following
    float height = 200.0f;  // metres above the view centre
    engine::Color targetColor{0.1f, 0.45f, 1.0f, 1.0f};
    engine::Color markerColor{1.0f, 0.2f, 0.15f, 1.0f};
    engine::List<engine::Ref<engine::Object>> markers;
    float dotSize = 18.0f; // reference pixels
    bool showWorld = true;
    bool drawFeatures = false;
    bool clampMarkers = false;
    bool showHeading = false;

    static void reflect(engine::Reflector<Minimap>& r);

    // The world point at the map's centre, and the metres it spans along x and z, as of the last update.
    engine::Vec3 viewCenter() const { return viewCenter_; }
    engine::Vec2 viewExtent() const { return viewExtent_; }
    // Where a world position falls on the map, 0..1 from the rectangle's top-left (outside: off the map).
    engine::Vec2 mapPoint(engine::Vec3 world) const;
    // The dot objects: [0] the target's, then one per marker (made as they are first needed).
    const std::vector<engine::Ref<engine::Object>>& dots() const { return dots_; }
    // The strip objects, one per MapFeature found when the map went live, in the order found.
    const std::vector<engine::Ref<engine::Object>>& strips() const { return strips_; }
    // The heading arrow's text on the target's dot ("" without showHeading or before the first place).
    std::string heading() const;

protected:
    void onEnabled() override;
    void onLateUpdate() override;
    void onDisabled() override;

private:
    engine::Camera& camera() const;
    void place();
    void makeDots(); // the missing ones: markers may be added at any time
    void placeDot(int index, const engine::Ref<engine::Object>& of, engine::Color color);
    void makeStrips();
    void placeStrips();

    std::vector<engine::Ref<engine::Object>> dots_;
    std::vector<engine::Ref<engine::Object>> strips_;
    std::vector<engine::Ref<engine::Component>> features_; // the MapFeature of each strip
    engine::Ref<engine::Object> arrow_;                    // the heading's text on the target's dot
    bool stripsMade_ = false;
    engine::Vec3 viewCenter_{};
    engine::Vec2 viewExtent_{1, 1};
    bool placed_ = false;
};

} // namespace kit
