// game/wiring/RecordingMark.cpp — the pause panel's mark, shown only while recording.
#include "game/wiring/RecordingMark.hpp"

#include "engine/core/Object.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/services/Services.hpp"

namespace {
// Gives null both when no services are current and when the run is not recorded, so Mark and
// onEnabled share one test.
engine::AppInfo* recordingApp() {
    engine::Services* services = engine::Services::current();
    return services && services->app().recording() ? &services->app() : nullptr;
}
} // namespace

void RecordingMark::reflect(engine::Reflector<RecordingMark>& r) {
    r.method("Mark", &RecordingMark::Mark);
}

void RecordingMark::Mark() {
    if (engine::AppInfo* app = recordingApp()) app->markRun();
}

void RecordingMark::onEnabled() {
    // Hides the whole object, not just this component, so the button goes with it.
    if (!recordingApp()) object().setActive(false);
}
