// engine/core/Log.cpp — one process-wide log; lines are written whole, in order.
#include "engine/core/Log.hpp"

#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>

#include "engine/core/RotatingFile.hpp"

namespace engine {

namespace {
// One instance serves the whole process, and its mutex guards every other field. The mutex is not
// recursive, so code holding it must not call a Log function that locks again.
struct LogState {
    std::mutex mutex; // lines may come from a worker (the analytics check); keep them whole
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    Log::Console console = Log::Console::all;
    std::FILE* file = nullptr;
    std::unique_ptr<RotatingFile> bounded;
};

// Shared by error() and write(), so the console filter recognises exactly what error() produces. A
// line passed straight to write() with this prefix counts as an error too.
constexpr std::string_view kErrorPrefix = "engine: error: ";

void writeLine(std::FILE* to, std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), to);
    std::fputc('\n', to);
}

// Built on first use, so a static constructor in another source file can already log.
LogState& state() {
    static LogState s;
    return s;
}
} // namespace

// Console and file output happen under the lock, which keeps lines whole and in order; sinks and
// the failure report run after it is released, because both may come back into the log.
void Log::write(std::string_view line) {
    LogState& s = state();
    std::vector<std::pair<int, Sink>> sinks;
    std::string failure;
    {
        std::lock_guard lock(s.mutex);
        const bool isError = line.starts_with(kErrorPrefix);
        if (s.console == Console::all || (s.console == Console::errors && isError)) writeLine(stderr, line);
        if (s.file) {
            writeLine(s.file, line);
            // Flushed per line, so the lines already written survive a crash of the process.
            std::fflush(s.file);
        }
        if (s.bounded) {
            std::string whole(line);
            whole += '\n';
            if (s.bounded->append(whole) == RotatingFile::Write::failed) {
                const RotatingFile::Failure& f = s.bounded->failure();
                // The text is built before the reset below, since f refers into the object that
                // the reset destroys.
                failure = "log: cannot " + f.step + " the log file " + s.bounded->path() + " (" + f.reason +
                          "); no more lines are written to it";
                s.bounded.reset();
            }
        }
        sinks = s.sinks; // a sink may add or remove sinks while it runs
    }
    // Working on the copy, a sink removed by an earlier sink during this line is still called for
    // it.
    for (auto& [id, sink] : sinks) sink(line);
    if (!failure.empty()) error(failure); // the file is gone: this line cannot come back here
}

void Log::engine(std::string_view message) {
    write("engine: " + std::string(message));
}
void Log::warning(std::string_view message) {
    write("engine: warning: " + std::string(message));
}
void Log::error(std::string_view message) {
    write(std::string(kErrorPrefix) + std::string(message));
}

// Ids count up from 1 and are not reused, so removing an old id a second time cannot hit a newer
// sink.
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

void Log::setConsole(Console console) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.console = console;
}

Log::Console Log::console() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    return s.console;
}

void Log::setStderr(bool on) {
    setConsole(on ? Console::all : Console::none);
}

bool Log::openFile(const std::string& path) {
    LogState& s = state();
    std::FILE* f = std::fopen(path.c_str(), "ae"); // close-on-exec: no child inherits the log
    if (!f) {
        error("log: cannot open log file " + path);
        return false;
    }
    // The old file is closed only once the new one is open, so a failed open leaves it in use.
    // closeFile() takes the mutex itself and must run before the lock below.
    closeFile();
    std::lock_guard lock(s.mutex);
    s.file = f;
    return true;
}

bool Log::openBoundedFile(const std::string& path, long long limit) {
    auto file = std::make_unique<RotatingFile>(path, limit);
    if (!file->open()) {
        error("log: cannot open the log file " + path + " (" + file->failure().reason +
              "); diagnostic lines are not kept");
        return false;
    }
    closeFile();
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.bounded = std::move(file);
    return true;
}

// Closes whichever kind is open and does nothing when neither is, so both open functions call it
// to keep at most one file.
void Log::closeFile() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    s.bounded.reset();
}

// The sink holds this object's address. A quiet capture saves the console setting before silencing
// it, so nested captures must end in reverse order to restore it properly.
LogCapture::LogCapture(bool quiet) : quiet_(quiet) {
    sink_ = Log::addSink([this](std::string_view line) { lines_.emplace_back(line); });
    if (quiet) {
        console_ = Log::console();
        Log::setConsole(Log::Console::none);
    }
}

LogCapture::~LogCapture() {
    Log::removeSink(sink_);
    if (quiet_) Log::setConsole(console_);
}

bool LogCapture::has(std::string_view line) const {
    for (const auto& l : lines_)
        if (l == line) return true;
    return false;
}

bool LogCapture::contains(std::string_view part) const {
    return count(part) > 0;
}

// Counts lines, not occurrences: "a a" adds 1 for the part "a". An empty part matches every line.
int LogCapture::count(std::string_view part) const {
    int n = 0;
    for (const auto& l : lines_)
        if (l.find(part) != std::string::npos) ++n;
    return n;
}

} // namespace engine
