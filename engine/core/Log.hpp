// engine/core/Log.hpp — the platform log: plain diagnostic lines to standard error, a file and test captures.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The game's own lines go through write() exactly as the game gives them; the engine's lines start
// with "engine: " (and faults with "engine: error: ") so that they are never mistaken for the game's.
//
// Standard error (the console) takes every line by default, as headless and scenario runs want; a
// player's windowed run writes them to a bounded file and keeps only the errors on the console, so
// that a player who started the game from a terminal still sees a real failure.
class Log {
public:
    using Sink = std::function<void(std::string_view line)>;
    enum class Console {
        all,
        errors, // error() lines only
        none,
    };

    static void write(std::string_view line);      // a game line, as is
    static void engine(std::string_view message);  // "engine: " + message
    static void warning(std::string_view message); // "engine: warning: " + message
    static void error(std::string_view message);   // "engine: error: " + message

    // Sinks see every line in order; the returned id removes the sink again.
    static int addSink(Sink sink);
    static void removeSink(int id);

    static void setConsole(Console console); // Console::all by default
    static Console console();
    static void setStderr(bool on);                // Console::all or Console::none
    static bool openFile(const std::string& path); // appends; false (with a line) when it cannot open
    // Appends to a regular file bounded at `limit` bytes, one older file kept (see RotatingFile): a
    // pipe, a device or a directory in its place is refused at once. False, with one error line, when
    // it cannot open; later lines then go where the console setting sends them, and nowhere else. A
    // later failure to rotate or write says so in one error line and closes the file the same way.
    static bool openBoundedFile(const std::string& path, long long limit);
    static void closeFile(); // either kind
};

// Collects every line written while it lives; tests read them back.
class LogCapture {
public:
    LogCapture(bool quiet = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    bool has(std::string_view line) const;      // a line equal to `line`
    bool contains(std::string_view part) const; // a line containing `part`
    int count(std::string_view part) const;     // lines containing `part`
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    int sink_ = 0;
    bool quiet_ = false;
    Log::Console console_ = Log::Console::all; // restored when quiet
};

} // namespace engine
