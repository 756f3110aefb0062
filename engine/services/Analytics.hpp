// engine/services/Analytics.hpp — the analytics sink: dependency check, collection switch, named events.
#pragma once
#include <cstddef>
#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/core/RotatingFile.hpp"

namespace engine {

class Component;

// Events are names without parameters. Each is kept in memory for the run (scenarios read them, with a
// mark) and appended as one JSON line to `analytics.jsonl` in the given directory:
//   {"event":"level_0_start","time":1718000000.125,"collected":true}
// (`time` is the wall clock in seconds since 1970). Events sent while collection is off are accepted
// and recorded too, with collected false: the game sends through the same calls either way.
// The file is bounded: past fileLimit() bytes it becomes `analytics.jsonl.1` (replacing the one before)
// and a new file starts. Only a regular file is written: a pipe, a device or a directory in its place
// is refused with one line (opened without blocking, so a pipe with no reader cannot hang the game).
//
// The dependency check runs on a worker thread that touches no game state (it asks the configured
// status and whether the directory can be written). Its result is applied on the main thread at the
// start (FramePhase::Start) of the frame after the check began, waiting for the worker if it has not
// finished, so that a headless run is the same every time.
class Analytics {
public:
    struct Event {
        std::string name;
        bool collected = false; // collection was on when it was sent
        double seconds = 0.0;   // the run's unscaled time at the start of the frame it was sent in
    };
    using CheckDone = std::function<void(const std::string& status)>;
    using Probe = std::function<std::string()>; // runs on the worker; returns the status

    static constexpr std::string_view kAvailable = "available";
    // The status of a check that finds the events directory unwritable.
    static constexpr std::string_view kStorageUnavailable = "unavailable-storage";

    // `status` is what the check reports when storage is fine: "available" or a failure name.
    explicit Analytics(std::string directory, std::string status = std::string(kAvailable));
    ~Analytics(); // waits for a running check
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    // Starts the dependency check; `done` hears the status on the main thread at the start of the next
    // frame. Collection is the caller's to switch on. With an owner, `done` is dropped when the owner
    // is gone by then, and a fault inside it is that component's "analyticsChecked" callback.
    void checkDependencies(CheckDone done, const Component* owner = nullptr);
    bool checkPending() const { return !checks_.empty(); }
    void setStatus(std::string status) { status_ = std::move(status); }
    const std::string& status() const { return status_; }
    // Replaces what the worker asks (the configured status and the storage test). Empty: the default.
    void setProbe(Probe probe) { probe_ = std::move(probe); }

    void setCollectionEnabled(bool on) { collecting_ = on; }
    bool collectionEnabled() const { return collecting_; }

    void logEvent(std::string_view name);

    const std::vector<Event>& events() const { return events_; }
    // Later queries look only at what came after this.
    void mark() { mark_ = events_.size(); }
    size_t markIndex() const { return mark_; }
    int countSinceMark(std::string_view name) const;
    const std::string& filePath() const { return file_.path(); }
    static constexpr long long kDefaultFileLimit = 1 << 20;
    long long fileLimit() const { return file_.limit(); }
    void setFileLimit(long long bytes) { file_.setLimit(bytes); } // for tests

    void update(double unscaledNow); // FramePhase::Start: applies the checks begun earlier
    // A new run: no events in memory, collection off, the mark at 0; a running check is waited for and
    // its result dropped. The file keeps what it has.
    void resetRun();

private:
    struct Check {
        std::future<std::string> result;
        CheckDone done;
        Ref<Component> owner;
        bool owned = false;
    };
    void append(const Event& event);

    std::string directory_;
    RotatingFile file_; // reported once when it fails; events stay in memory
    std::string status_;
    Probe probe_;
    std::vector<Check> checks_;
    std::vector<Event> events_;
    bool collecting_ = false;
    size_t mark_ = 0;
    double now_ = 0.0;
};

} // namespace engine
