// engine/services/Analytics.cpp — the worker check, its application at frame start, the JSON-lines file.
#include "engine/services/Analytics.hpp"

#include <unistd.h>

#include <chrono>
#include <exception>
#include <filesystem>

#include "engine/core/Component.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"

namespace engine {

namespace fs = std::filesystem;

namespace {
// Keeps named events in memory, appends each to a JSON-lines file, and runs dependency checks on
// worker threads. checkDependencies queues a future with its continuation; update takes the queue,
// waits for each result and runs the continuations on the calling thread. logEvent stamps an event
// with the time of the last update and the current collection switch, then hands it to append. The
// first file error ends file output for the life of the object, while memory recording goes on.
void appendJsonString(std::string& out, std::string_view s) {
    out += '"';
    for (char c : s) {
        // char may be signed; without the cast, UTF-8 bytes from 0x80 up would be negative and be
        // escaped as control characters.
        auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", u);
            out += buf;
        } else {
            out += c; // UTF-8 passes through as is
        }
    }
    out += '"';
}

std::string storageProbe(const std::string& status, const std::string& directory) {
    // A configured failure is reported as it is, without touching the disk.
    if (status != Analytics::kAvailable) return status;
    std::error_code ec;
    fs::create_directories(directory, ec);
    if (ec || ::access(directory.c_str(), W_OK) != 0) return std::string(Analytics::kStorageUnavailable);
    return status;
}
} // namespace

Analytics::Analytics(std::string directory, std::string status)
    : directory_(std::move(directory)), file_(directory_ + "/analytics.jsonl", kDefaultFileLimit),
      status_(std::move(status)) {}

Analytics::~Analytics() {
    for (Check& c : checks_)
        if (c.result.valid()) c.result.wait();
}

void Analytics::checkDependencies(CheckDone done, const Component* owner) {
    Probe probe = probe_;
    if (!probe) probe = [status = status_, dir = directory_] { return storageProbe(status, dir); };
    Check c;
    // The worker gets copies only: it shares nothing with the main thread but its result.
#ifdef __EMSCRIPTEN__
    // No threads in the browser build: the probe runs when update() takes its result, in the same
    // frame as a worker's would be taken, so the order of application does not change.
    c.result = std::async(std::launch::deferred, std::move(probe));
#else
    c.result = std::async(std::launch::async, std::move(probe));
#endif
    c.done = std::move(done);
    c.owner = Ref<Component>(const_cast<Component*>(owner));
    c.owned = owner != nullptr;
    checks_.push_back(std::move(c));
}

void Analytics::update(double unscaledNow) {
    // Set before the early return, since logEvent needs the time in frames without checks too.
    now_ = unscaledNow;
    if (checks_.empty()) return;
    std::vector<Check> batch;
    batch.swap(checks_); // a continuation that starts another check has it applied next frame
    for (Check& c : batch) {
        std::string status;
        try {
            status = c.result.get(); // waits for the worker: the frame of application never varies
        } catch (...) {
            status = "unavailable-error"; // a probe that failed outright reports no dependency available
        }
        if (!c.done) continue;
        if (c.owned) {
            Component* owner = c.owner.get();
            if (!owner) continue;
            owner->world().invoke(owner, "analyticsChecked", [&] { c.done(status); });
            continue;
        }
        // Without an owner there is no component to take the fault, so it is logged here and the
        // rest of the batch still runs.
        try {
            c.done(status);
        } catch (const std::exception& e) {
            Log::error(std::string("Analytics.checked: ") + e.what());
        } catch (...) {
            Log::error("Analytics.checked: unknown fault");
        }
    }
}

void Analytics::logEvent(std::string_view name) {
    // Stored in memory first, so a file error cannot lose the event.
    events_.push_back({std::string(name), collecting_, now_});
    append(events_.back());
}

void Analytics::append(const Event& event) {
    if (file_.failed()) return;
    if (!file_.isOpen()) {
        std::error_code ec;
        fs::create_directories(directory_, ec); // a failure here shows as the file's own
    }
    using namespace std::chrono;
    double wall = duration<double>(system_clock::now().time_since_epoch()).count();
    std::string line = "{\"event\":";
    appendJsonString(line, event.name);
    char buf[64];
    std::snprintf(buf, sizeof buf, ",\"time\":%.3f,\"collected\":%s}\n", wall,
                  event.collected ? "true" : "false");
    line += buf;
    // One write per event: what the game sent is in the file even if the process is killed next.
    if (file_.append(line) != RotatingFile::Write::failed) return;
    Log::error("services: cannot " + file_.failure().step + " the analytics file " + file_.path() + " (" +
               file_.failure().reason + "); events are kept in memory only");
}

int Analytics::countSinceMark(std::string_view name) const {
    int n = 0;
    for (size_t i = mark_; i < events_.size(); ++i) n += events_[i].name == name ? 1 : 0;
    return n;
}

void Analytics::resetRun() {
    // Workers are waited for before their checks are dropped, so none runs on into the new run.
    for (Check& c : checks_)
        if (c.result.valid()) c.result.wait();
    checks_.clear();
    events_.clear();
    collecting_ = false;
    // Must be reset along with the events; a mark left beyond the end would make countSinceMark
    // skip new events. The file, its failure flag, the status and the probe carry over.
    mark_ = 0;
    now_ = 0.0;
}

} // namespace engine
