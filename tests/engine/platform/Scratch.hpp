// tests/engine/platform/Scratch.hpp — a scratch directory and a scoped environment variable for one test.
#pragma once
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace platform_test {

// A fresh directory under $TMPDIR (else /tmp), removed with everything in it.
class Scratch {
public:
    Scratch() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/platform-test-XXXXXX";
        path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~Scratch() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Sets (or, with null, unsets) an environment variable and puts back what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// A stand-in `xdg-open` first on PATH for the life of the object: it takes the desktop's place, so that
// no browser opens, and appends each call to a record: the number of arguments, each argument on its
// own line, then "end".
class StandInOpener {
public:
    StandInOpener() : record_(scratch_.file("record.txt")) {
        {
            std::ofstream script(scratch_.file("xdg-open"));
            script << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; echo end; } >> '"
                   << record_ << "'\n";
        }
        ::chmod(scratch_.file("xdg-open").c_str(), 0755);
        const char* path = std::getenv("PATH");
        path_.emplace("PATH", (scratch_.path() + ":" + (path ? path : "/usr/bin:/bin")).c_str());
    }

    // The record once it holds `calls` whole calls (the opener runs on its own, after the hand-over
    // returned); what it holds by then when it takes longer than `patience`.
    std::string record(int calls, std::chrono::seconds patience = std::chrono::seconds(10)) const {
        const auto until = std::chrono::steady_clock::now() + patience;
        std::string text;
        for (;;) {
            std::ifstream in(record_);
            std::stringstream all;
            all << in.rdbuf();
            text = all.str();
            int ends = 0;
            for (size_t at = 0; (at = text.find("end\n", at)) != std::string::npos; at += 4) ++ends;
            if (ends >= calls || std::chrono::steady_clock::now() >= until) return text;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    const Scratch& scratch() const { return scratch_; }

private:
    Scratch scratch_;
    std::string record_;
    std::optional<ScopedEnv> path_;
};

} // namespace platform_test
