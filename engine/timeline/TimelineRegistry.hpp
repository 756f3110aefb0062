// engine/timeline/TimelineRegistry.hpp — the track types timeline files may name: clip type, binding
// type and mixer of each.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/timeline/ClipAsset.hpp"
#include "engine/timeline/TrackAsset.hpp"

namespace engine {

struct TrackType {
    std::string name;                         // what a file's track "type" says: "SubtitleTrack"
    std::string clipTypeName;                 // for messages: "SubtitleData"
    TypeDesc clipSettings{FieldKind::Record}; // the clip type's reflected fields
    std::function<std::unique_ptr<TrackAsset>()> createTrack; // its createTrackMixer is the mixer factory
    std::function<std::unique_ptr<ClipAsset>()> createClip;   // a clip with default settings
    // Writes a settings record (a Value of the clip type's record) into a clip made by createClip.
    std::function<bool(ClipAsset& clip, const Value& settings, std::string& error)> setClip;
    const std::type_info* bindingType = nullptr;  // the component a bound object is expected to carry
    std::function<Component*(Object&)> bindingOf; // null: the track binds plain objects
    int clipCaps = 0;                             // of a default clip
};

// Registered once per process, explicitly (see TimelineTypes.hpp); registering a name again replaces
// it. Files parsed before a replacement keep what they were built with.
class TimelineRegistry {
public:
    // Track derives from TrackAsset, Clip from ClipAsset and is a reflected record; Binding is a
    // component type, or Object for tracks that bind any object.
    template <class Track, class Clip, class Binding = Object>
    static const TrackType& addTrack(std::string name) {
        static_assert(std::is_base_of_v<TrackAsset, Track>,
                      "addTrack: Track must derive from engine::TrackAsset");
        static_assert(std::is_base_of_v<ClipAsset, Clip>,
                      "addTrack: Clip must derive from engine::ClipAsset");
        static_assert(ReflectedRecord<Clip>,
                      "addTrack: Clip needs static void reflect(engine::Reflector<Clip>&) for its settings");
        TrackType t;
        t.name = std::move(name);
        t.clipTypeName = componentTypeName(typeid(Clip));
        t.clipSettings = ValueTraits<Clip>::desc();
        t.createTrack = [] { return std::unique_ptr<TrackAsset>(std::make_unique<Track>()); };
        t.createClip = [] { return std::unique_ptr<ClipAsset>(std::make_unique<Clip>()); };
        t.setClip = [](ClipAsset& clip, const Value& v, std::string& e) {
            return ValueTraits<Clip>::from(static_cast<Clip&>(clip), v, e);
        };
        if constexpr (!std::is_same_v<Binding, Object>) {
            static_assert(std::is_base_of_v<Component, Binding>,
                          "addTrack: Binding must be a component type, or engine::Object");
            t.bindingType = &typeid(Binding);
            t.bindingOf = [](Object& o) -> Component* { return o.getComponent<Binding>(); };
        }
        t.clipCaps = Clip().clipCaps();
        return add(std::move(t));
    }

    static const TrackType& add(TrackType type);
    static const TrackType* find(std::string_view name);
    static std::vector<std::string> names(); // sorted, for messages
};

} // namespace engine
