// engine/services/AppInfo.hpp — the application as the platform reports it: package identifier, quit.
#pragma once
#include <string>

namespace engine {

// The package identifier is a setting of the build (assets/settings.json), never code. A quit request
// is read by the runner (which ends the run cleanly) and by the scenario condition `quit`.
class AppInfo {
public:
    explicit AppInfo(std::string packageId = {}) : packageId_(std::move(packageId)) {}

    const std::string& packageId() const { return packageId_; }

    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

    void resetRun() { quit_ = false; }

private:
    std::string packageId_;
    bool quit_ = false;
};

} // namespace engine
