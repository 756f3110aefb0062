// game/presentation/PresentationTypes.cpp — the presentation subsystem's registrations.
#include "game/presentation/PresentationTypes.hpp"

#include "engine/data/TypeRegistry.hpp"
#include "engine/timeline/TimelineRegistry.hpp"
#include "engine/ui/TextLabel.hpp"
#include "game/presentation/AutoType.hpp"
#include "game/presentation/Rotation.hpp"
#include "game/presentation/SubtitleData.hpp"
#include "game/presentation/SubtitleTrack.hpp"
#include "game/presentation/UIAnimation.hpp"

// Makes the presentation types known to the engine by name: three components go to the
// TypeRegistry, and the subtitle track goes to the TimelineRegistry with its clip type and the
// label type it binds to.
void registerPresentationTypes() {
    using engine::TypeRegistry;
    TypeRegistry::add<AutoType>("AutoType");
    TypeRegistry::add<UIAnimation>("UIAnimation");
    TypeRegistry::add<Rotation>("Rotation");
    engine::TimelineRegistry::addTrack<SubtitleTrack, SubtitleData, engine::TextLabel>("SubtitleTrack");
}
