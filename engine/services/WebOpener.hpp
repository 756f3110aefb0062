// engine/services/WebOpener.hpp — opens https web addresses in the user's browser, and records them.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// openUrl accepts only addresses that pass isSafeWebAddress (engine/services/WebAddress.hpp); any
// other gets one line "engine: error: services: refused to open "ADDRESS": why" and goes nowhere.
// An accepted address is recorded for the run; when launching is on (a windowed game run) it is
// handed to the system's browser through the platform (engine/platform/Browser.hpp: no shell), and a
// failed hand-over is one error line. A launcher hook replaces that hand-over (tests record what
// would have gone to the browser with it).
class WebOpener {
public:
    using Launcher = std::function<bool(const std::string& address)>;

    explicit WebOpener(bool launch = false, Launcher launcher = {});

    // True when the address was accepted (recorded, and handed over when launching).
    bool openUrl(std::string_view address);

    void setLaunching(bool on) { launch_ = on; }
    bool launching() const { return launch_; }
    void setLauncher(Launcher launcher) { launcher_ = std::move(launcher); }

    // The accepted addresses of the run, in order.
    const std::vector<std::string>& opened() const { return opened_; }
    // An accepted address starting with `prefix` since the last mark.
    bool openedSinceMark(std::string_view prefix) const;
    void mark() { mark_ = opened_.size(); }
    size_t markIndex() const { return mark_; }

    void resetRun();

private:
    bool launch_;
    Launcher launcher_;
    std::vector<std::string> opened_;
    size_t mark_ = 0;
};

} // namespace engine
