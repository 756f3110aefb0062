// engine/core/Log.cpp — one process-wide log; lines are written whole, in order.
#include "engine/core/Log.hpp"

#include <cstdio>
#include <mutex>
#include <utility>

namespace engine {

namespace {
struct LogState {
    std::mutex mutex; // lines may come from a worker (the analytics check); keep them whole
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    bool toStderr = true;
    std::FILE* file = nullptr;
};

LogState& state() {
    static LogState s;
    return s;
}
} // namespace

void Log::write(std::string_view line) {
    LogState& s = state();
    std::vector<std::pair<int, Sink>> sinks;
    {
        std::lock_guard lock(s.mutex);
        if (s.toStderr) {
            std::fwrite(line.data(), 1, line.size(), stderr);
            std::fputc('\n', stderr);
        }
        if (s.file) {
            std::fwrite(line.data(), 1, line.size(), s.file);
            std::fputc('\n', s.file);
            std::fflush(s.file);
        }
        sinks = s.sinks; // a sink may add or remove sinks while it runs
    }
    for (auto& [id, sink] : sinks) sink(line);
}

void Log::engine(std::string_view message) {
    write("engine: " + std::string(message));
}
void Log::warning(std::string_view message) {
    write("engine: warning: " + std::string(message));
}
void Log::error(std::string_view message) {
    write("engine: error: " + std::string(message));
}

int Log::addSink(Sink sink) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::removeSink(int id) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](const auto& e) { return e.first == id; });
}

void Log::setStderr(bool on) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.toStderr = on;
}

bool Log::openFile(const std::string& path) {
    LogState& s = state();
    std::FILE* f = std::fopen(path.c_str(), "ae"); // close-on-exec: no child inherits the log
    if (!f) {
        error("log: cannot open log file " + path);
        return false;
    }
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = f;
    return true;
}

void Log::closeFile() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

LogCapture::LogCapture(bool quiet) {
    sink_ = Log::addSink([this](std::string_view line) { lines_.emplace_back(line); });
    if (quiet) {
        LogState& s = state();
        std::lock_guard lock(s.mutex);
        restoreStderr_ = s.toStderr;
        s.toStderr = false;
    }
}

LogCapture::~LogCapture() {
    Log::removeSink(sink_);
    if (restoreStderr_) Log::setStderr(true);
}

bool LogCapture::has(std::string_view line) const {
    for (const auto& l : lines_)
        if (l == line) return true;
    return false;
}

bool LogCapture::contains(std::string_view part) const {
    return count(part) > 0;
}

int LogCapture::count(std::string_view part) const {
    int n = 0;
    for (const auto& l : lines_)
        if (l.find(part) != std::string::npos) ++n;
    return n;
}

} // namespace engine
