// engine/services/WebOpener.hpp — opens https web addresses in the user's browser, and records them.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ProcessLauncher;

// openUrl accepts only addresses that pass isSafeWebAddress (engine/services/WebAddress.hpp); any
// other gets one line "engine: error: services: refused to open "ADDRESS": why" and goes nowhere.
// An accepted address is recorded for the run; when launching is on (a windowed game run) it is
// handed to `xdg-open` as its one argument, started by argument vector (posix_spawnp), never through
// a shell. A spawner hook replaces the real start (tests record the argument vector with it).
class WebOpener {
public:
    using Spawner = std::function<bool(const std::vector<std::string>& argv)>;

    explicit WebOpener(bool launch = false, Spawner spawner = {});
    ~WebOpener();
    WebOpener(const WebOpener&) = delete;
    WebOpener& operator=(const WebOpener&) = delete;

    // True when the address was accepted (recorded, and started when launching).
    bool openUrl(std::string_view address);

    void setLaunching(bool on) { launch_ = on; }
    bool launching() const { return launch_; }
    void setSpawner(Spawner spawner) { spawner_ = std::move(spawner); }

    // The accepted addresses of the run, in order.
    const std::vector<std::string>& opened() const { return opened_; }
    // An accepted address starting with `prefix` since the last mark.
    bool openedSinceMark(std::string_view prefix) const;
    void mark() { mark_ = opened_.size(); }
    size_t markIndex() const { return mark_; }

    void reap(); // collects ended browser launchers; cheap when there are none
    void resetRun();

private:
    bool launch_;
    Spawner spawner_;
    std::unique_ptr<ProcessLauncher> launcher_;
    std::vector<std::string> opened_;
    size_t mark_ = 0;
};

} // namespace engine
