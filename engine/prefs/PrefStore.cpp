// engine/prefs/PrefStore.cpp — the memory copy, the pending changes, and what happens to unreadable files.
#include "engine/prefs/PrefStore.hpp"

#include "engine/core/Log.hpp"

#include <cassert>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "prefs.db";

// Keys are arbitrary bytes; an error line shows them quoted, with anything unprintable escaped.
std::string printableKey(std::string_view key) {
    std::string out = "\"";
    for (unsigned char c : key) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

bool pathExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::string parentOf(const std::string& file) {
    fs::path parent = fs::path(file).parent_path();
    return parent.empty() ? "." : parent.string();
}

// A rename or a new file is durable only once its directory entry is: sync the directory itself.
void syncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string localTimestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// "<file>.damaged-<time>", with "-2", "-3", ... when a store was already moved aside in that second.
// Neither the name nor any companion name may be taken: a rename would replace what is there.
std::string asideName(const std::string& file, const std::vector<std::string>& suffixes) {
    const std::string base = file + ".damaged-" + localTimestamp();
    for (int n = 1;; ++n) {
        std::string name = n == 1 ? base : base + "-" + std::to_string(n);
        bool taken = pathExists(name);
        for (const auto& suffix : suffixes) taken = taken || pathExists(name + suffix);
        if (!taken) return name;
    }
}

} // namespace

std::unique_ptr<PrefStore> PrefStore::open(const std::string& path) {
    assert(!path.empty() &&
           "PrefStore::open: the caller names the store (the player's is in engine::userDataDirectory())");
    std::string file = path;
    std::error_code ec;
    if (fs::is_directory(file, ec)) file = (fs::path(file) / kFileName).string();
    // The constructor is private: a store exists only opened.
    std::unique_ptr<PrefStore> store(new PrefStore(std::move(file)));
    store->start();
    return store;
}

PrefStore::PrefStore(std::string file) : file_(std::move(file)) {}

PrefStore::~PrefStore() {
    close();
}

void PrefStore::start() {
    // What is at the path decides what a failure means: no file means it could not be created (nothing
    // to move), a file or anything else means it could not be read (move it aside).
    struct stat st;
    const bool found = ::stat(file_.c_str(), &st) == 0;
    const bool existed = found || (errno != ENOENT && errno != ENOTDIR);
    if (found && !S_ISREG(st.st_mode)) {
        // SQLite must not be pointed at a directory, and a pipe or device could block the open forever.
        backend_ = makeSqliteBackend();
        moveAside(S_ISDIR(st.st_mode) ? "a directory is in its place" : "not a regular file");
        return;
    }
    if (!existed) {
        std::error_code ec;
        fs::create_directories(parentOf(file_), ec);
        if (ec) {
            Log::error("prefs: cannot create the directory for " + file_ + " (" + ec.message() +
                       "); running from memory only, nothing will be saved this run");
            return;
        }
    }

    backend_ = makeSqliteBackend();
    // Journals with no store, or beside an empty file, belong to no database SQLite would open: it
    // deletes them. Nothing goes silently, so they are moved aside like a damaged store.
    if (!found || st.st_size == 0) {
        for (const auto& suffix : backend_->companionSuffixes()) {
            if (pathExists(file_ + suffix)) {
                moveAside(file_ + suffix + " is there without its store");
                return;
            }
        }
    }
    PrefOpenResult opened = backend_->open(file_);
    if (opened.status == PrefOpenStatus::ok) {
        if (!existed) syncDirectory(parentOf(file_));
        if (opened.readOnly)
            Log::error("prefs: " + file_ +
                       " cannot be written (a read-only file or directory): its values are read, but changes "
                       "will not be saved");
        load(opened);
        return;
    }
    if (opened.status == PrefOpenStatus::damaged && existed) {
        moveAside(opened.problem);
        return;
    }
    backend_.reset();
    Log::error("prefs: cannot " + std::string(existed ? "open " : "create ") + file_ + " (" + opened.problem +
               "); running from memory only, nothing will be saved this run");
}

void PrefStore::load(const PrefOpenResult& opened) {
    for (const PrefRow& row : opened.rows) {
        // A value the game cannot have written (a tampered file) is damaged data for that key alone:
        // it reads as absent, so the game sees its default, and the row stays until the key is set.
        if (!row.isInteger) {
            Log::error("prefs: " + printableKey(row.key) + " in " + file_ +
                       " holds a value that is not an integer; reading the default instead");
            continue;
        }
        if (row.value < INT_MIN || row.value > INT_MAX) {
            Log::error("prefs: " + printableKey(row.key) + " in " + file_ + " holds " +
                       std::to_string(row.value) + ", outside the 32-bit range; reading the default instead");
            continue;
        }
        values_[row.key] = static_cast<int>(row.value);
    }
}

// The file (with its companion journals) goes to one aside name, so that what was there can still be
// looked at or recovered by hand; then a fresh store starts in its place.
void PrefStore::moveAside(const std::string& problem) {
    backend_->close();
    const std::vector<std::string> suffixes = backend_->companionSuffixes();
    const std::string aside = asideName(file_, suffixes);
    auto refuse = [&](const std::string& what, const std::string& to, int error) {
        backend_.reset();
        Log::error("prefs: cannot read " + file_ + " (" + problem + ") and cannot move " + what +
                   " aside to " + to + " (" + std::strerror(error) +
                   "); running from memory only, nothing will be saved this run");
    };

    std::string moved; // for the line: "it", or the journals that had no store
    if (pathExists(file_)) {
        if (::rename(file_.c_str(), aside.c_str()) != 0) return refuse("it", aside, errno);
        moved = "it aside to " + aside;
    }
    for (const auto& suffix : suffixes) {
        // A journal left beside a fresh file would be replayed into it: it must move too, or nothing opens.
        const std::string from = file_ + suffix, to = aside + suffix;
        if (!pathExists(from)) continue;
        if (::rename(from.c_str(), to.c_str()) != 0) return refuse(from, to, errno);
        if (moved.empty())
            moved = from + " aside to " + to;
        else if (moved.find(" (with ") == std::string::npos)
            moved += " (with its journals)";
    }
    syncDirectory(parentOf(file_));
    Log::error("prefs: cannot read " + file_ + " (" + problem + "); moved " + moved +
               " and starting with an empty store");

    PrefOpenResult fresh = backend_->open(file_);
    if (fresh.status != PrefOpenStatus::ok) {
        backend_.reset();
        Log::error("prefs: cannot create a fresh store at " + file_ + " (" + fresh.problem +
                   "); running from memory only, nothing will be saved this run");
        return;
    }
    syncDirectory(parentOf(file_));
}

int PrefStore::getInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void PrefStore::setInt(std::string_view key, int value) {
    auto it = values_.find(key);
    // The memory copy is the file plus the pending changes: an equal value is already there or on its way.
    if (it != values_.end() && it->second == value) return;
    if (it == values_.end()) it = values_.emplace(std::string(key), value).first;
    it->second = value;
    pending_.writes.insert_or_assign(std::string(key), value);
}

bool PrefStore::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void PrefStore::deleteKey(std::string_view key) {
    // Recorded even when the key reads as absent: the file may hold a damaged value under it.
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
    pending_.writes.insert_or_assign(std::string(key), std::nullopt);
}

void PrefStore::deleteAll() {
    values_.clear();
    pending_.writes.clear();
    pending_.deleteAll = true;
}

bool PrefStore::flush() {
    assert(!closed_ && "PrefStore::flush after close() or abandon(): open the store again to keep writing");
    if (closed_) {
        Log::error("prefs: flush of " + file_ + " after the store was closed; nothing saved");
        return false;
    }
    if (pending_.empty()) return true;
    if (!backend_) {
        Log::error("prefs: changes not saved: " + file_ + " could not be opened, running from memory only");
        return false;
    }
    std::string problem;
    if (!backend_->commit(pending_, problem)) {
        Log::error("prefs: cannot save to " + file_ + " (" + problem +
                   "); the changes stay in memory and the next flush tries again");
        return false;
    }
    pending_ = PrefChanges{};
    return true;
}

bool PrefStore::close() {
    if (closed_) return true;
    const bool saved = flush();
    abandon();
    return saved;
}

void PrefStore::abandon() {
    if (backend_) backend_->close();
    backend_.reset();
    closed_ = true;
}

} // namespace engine
