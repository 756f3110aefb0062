// engine/services/AppInfo.hpp — the application as the platform reports it: package identifier, quit.
#pragma once
#include <string>

namespace engine {

// The package identifier is a setting of the build (assets/settings.json), never code. A quit request
// is read by the runner (which ends the run cleanly) and by the scenario condition `quit`. While the
// run is recorded (--record), the player's "something is wrong here" marks are counted here for the
// recorder to write.
class AppInfo {
public:
    explicit AppInfo(std::string packageId = {}) : packageId_(std::move(packageId)) {}

    const std::string& packageId() const { return packageId_; }

    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

    void setRecording(bool recording) { recording_ = recording; }
    bool recording() const { return recording_; }
    void markRun() { ++marks_; }
    int marks() const { return marks_; } // since the start of the run

    void resetRun() {
        quit_ = false;
        marks_ = 0;
    }

private:
    std::string packageId_;
    bool quit_ = false;
    bool recording_ = false;
    int marks_ = 0;
};

} // namespace engine
