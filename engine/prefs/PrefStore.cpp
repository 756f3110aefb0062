// engine/prefs/PrefStore.cpp — the memory copy, the pending changes, and what happens to unreadable files.
#include "engine/prefs/PrefStore.hpp"

#include "engine/core/Log.hpp"

#include <algorithm>
#include <cassert>
#include <cctype>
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

// `base`, or `base` with "-2", "-3", ... when that name (or a companion name) is taken: a rename would
// replace what is there.
std::string freeName(const std::string& base, const std::vector<std::string>& suffixes) {
    for (int n = 1;; ++n) {
        std::string name = n == 1 ? base : base + "-" + std::to_string(n);
        bool taken = pathExists(name);
        for (const auto& suffix : suffixes) taken = taken || pathExists(name + suffix);
        if (!taken) return name;
    }
}

// "<file>.damaged-<time>", free.
std::string asideName(const std::string& file, const std::vector<std::string>& suffixes) {
    return freeName(file + ".damaged-" + localTimestamp(), suffixes);
}

// Renames `from` and every companion of it that exists; false (errno set) at the first that fails.
bool moveWithCompanions(const std::string& from, const std::string& to,
                        const std::vector<std::string>& suffixes) {
    if (pathExists(from) && ::rename(from.c_str(), to.c_str()) != 0) return false;
    for (const auto& suffix : suffixes)
        if (pathExists(from + suffix) && ::rename((from + suffix).c_str(), (to + suffix).c_str()) != 0)
            return false;
    return true;
}

} // namespace

std::string PrefStore::resolve(const std::string& path) {
    assert(!path.empty() &&
           "PrefStore: the caller names the store (the player's is in engine::userDataDirectory())");
    std::string file = path;
    std::error_code ec;
    if (fs::is_directory(file, ec)) file = (fs::path(file) / kFileName).string();
    return file;
}

std::unique_ptr<PrefStore> PrefStore::open(const std::string& path) {
    // The constructor is private: a store exists only opened.
    std::unique_ptr<PrefStore> store(new PrefStore(resolve(path)));
    store->start();
    return store;
}

PrefStore::PrefStore(std::string file) : file_(std::move(file)) {}

PrefStore::~PrefStore() {
    close();
}

void PrefStore::start() {
    // What is at the path decides what a failure means: no file means it could not be created (nothing
    // to keep, and a later flush may try again), a file means it could not be read: it stays as it is.
    struct stat st;
    const bool found = ::stat(file_.c_str(), &st) == 0;
    bool existed = found || (errno != ENOENT && errno != ENOTDIR);
    if (found && !S_ISREG(st.st_mode)) {
        // SQLite must not be pointed at a directory, and a pipe or device could block the open forever.
        // Neither is a damaged store: what is there is someone's, and it is left alone.
        Log::error("prefs: cannot use " + file_ + " (" +
                   (S_ISDIR(st.st_mode) ? "a directory is in its place" : "not a regular file") +
                   "); it is left as it is; running from memory only, nothing will be saved this run");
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
    // Journals with no store, or a log beside an empty file, belong to no database SQLite would open: it
    // deletes them. Nothing goes silently, so they are moved aside like a damaged store. (A kill while a
    // new store is being made leaves an empty file and the journal of its first write: nothing to keep.)
    if (!found || st.st_size == 0) {
        for (const auto& suffix :
             found ? backend_->companionsThatOutliveAnEmptyFile() : backend_->companionSuffixes()) {
            if (pathExists(file_ + suffix)) {
                moveAside(file_ + suffix + " is there without its store");
                return;
            }
        }
    }
    // A store moved aside is never forgotten: where nothing is in place yet, or only an empty store,
    // the newest aside copy that reads soundly now takes its place.
    bool restored = !existed && restoreAside();
    PrefOpenResult opened = backend_->open(file_);
    if (opened.status == PrefOpenStatus::ok && existed && opened.rows.empty() && !opened.readOnly &&
        !asideCopies().empty()) {
        backend_->close();
        restored = restoreAside();
        opened = backend_->open(file_);
    }
    existed = existed || restored;
    if (!restored) mentionAsides();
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
    // A file that could not be read stays exactly as it is for the next start: writing this run's
    // values, built without it, over it would lose what it holds. Where there was no file, a later
    // flush tries to create it again.
    retryCreate_ = !existed;
    Log::error("prefs: cannot " + std::string(existed ? "open " : "create ") + file_ + " (" + opened.problem +
               (existed ? "); it is left as it is; running from memory only, nothing will be saved this run"
                        : "); running from memory only, the next flush tries again"));
}

std::vector<std::string> PrefStore::asideCopies() const {
    // "<file>.damaged-YYYYMMDD-HHMMSS" with an optional "-N": newest first, by the time in the name.
    const std::string prefix = fs::path(file_).filename().string() + ".damaged-";
    struct Found {
        std::string stamp;
        int n;
        std::string path;
    };
    std::vector<Found> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(parentOf(file_), ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix)) continue;
        const std::string rest = name.substr(prefix.size());
        if (rest.size() < 15 || rest[8] != '-') continue;
        bool digits = true;
        for (size_t i = 0; i < rest.size(); ++i)
            if (i != 8 && !(i == 15 && rest[i] == '-') && !std::isdigit(static_cast<unsigned char>(rest[i])))
                digits = false;
        if (!digits || (rest.size() > 15 && (rest[15] != '-' || rest.size() == 16))) continue;
        found.push_back(
            {rest.substr(0, 15), rest.size() > 15 ? std::atoi(rest.c_str() + 16) : 1, entry.path().string()});
    }
    std::sort(found.begin(), found.end(), [](const Found& x, const Found& y) {
        return x.stamp != y.stamp ? x.stamp > y.stamp : x.n > y.n;
    });
    std::vector<std::string> paths;
    paths.reserve(found.size());
    for (auto& f : found) paths.push_back(std::move(f.path));
    return paths;
}

// Called with the backend closed and nothing or an empty store in place. The empty store is kept as
// "<file>.replaced-<time>": nothing is deleted.
bool PrefStore::restoreAside() {
    const std::vector<std::string> suffixes = backend_->companionSuffixes();
    for (const std::string& aside : asideCopies()) {
        std::string problem;
        if (!backend_->isSound(aside, problem)) continue;
        std::string kept;
        if (pathExists(file_)) {
            const std::string replaced = freeName(file_ + ".replaced-" + localTimestamp(), suffixes);
            if (!moveWithCompanions(file_, replaced, suffixes)) {
                Log::error("prefs: " + aside +
                           " reads soundly but cannot take the place of the empty store " + file_ + " (" +
                           std::strerror(errno) + ")");
                return false;
            }
            kept = " (the empty store is kept as " + replaced + ")";
        }
        if (!moveWithCompanions(aside, file_, suffixes)) {
            Log::error("prefs: " + aside + " reads soundly but cannot be moved back to " + file_ + " (" +
                       std::strerror(errno) + ")");
            return !kept.empty();
        }
        syncDirectory(parentOf(file_));
        Log::warning("prefs: " + aside + ", moved aside earlier, reads soundly now: it takes the place of " +
                     (kept.empty() ? "the missing store " + file_ : "the empty store " + file_ + kept));
        return true;
    }
    return false;
}

void PrefStore::mentionAsides() const {
    const std::vector<std::string> asides = asideCopies();
    if (asides.empty()) return;
    std::string names;
    for (const auto& aside : asides) names += (names.empty() ? "" : ", ") + aside;
    Log::warning("prefs: copies of " + file_ + " moved aside earlier are kept beside it, unread: " + names);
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
    if (transaction_) return true; // the commit flushes
    if (pending_.empty()) return true;
    if (!backend_ && retryCreate_) retryCreate();
    // One line for a run of failed flushes (a full disk fails every flush until space comes back),
    // and one when saving works again.
    if (!backend_) {
        if (!failing_)
            Log::error("prefs: changes not saved: " + file_ +
                       " could not be opened, running from memory only");
        saveFailed_ = failing_ = true;
        return false;
    }
    std::string problem;
    if (!backend_->commit(pending_, problem)) {
        if (!failing_)
            Log::error("prefs: cannot save to " + file_ + " (" + problem +
                       "); the changes stay in memory and every flush tries again");
        saveFailed_ = failing_ = true;
        return false;
    }
    if (failing_)
        Log::engine("prefs: " + file_ + " is saved again, with every change kept in memory meanwhile");
    failing_ = false;
    pending_ = PrefChanges{};
    ++commits_;
    return true;
}

void PrefStore::begin() {
    assert(!transaction_ && "PrefStore::begin inside a transaction: PrefTransaction joins the open one");
    if (transaction_) return;
    transaction_ = std::make_unique<Snapshot>(Snapshot{values_, pending_});
}

bool PrefStore::commit() {
    assert(transaction_ && "PrefStore::commit without begin");
    transaction_.reset();
    return flush();
}

void PrefStore::rollback() {
    if (!transaction_) return;
    values_ = std::move(transaction_->values);
    pending_ = std::move(transaction_->pending);
    transaction_.reset();
}

// Only while nothing is there (or the empty file a failed creation left): a file that appeared
// meanwhile with anything in it is someone's, and this run never read it.
void PrefStore::retryCreate() {
    struct stat st;
    if (::lstat(file_.c_str(), &st) == 0 && !(S_ISREG(st.st_mode) && st.st_size == 0)) {
        retryCreate_ = false;
        return;
    }
    std::error_code ec;
    fs::create_directories(parentOf(file_), ec);
    auto backend = makeSqliteBackend();
    PrefOpenResult opened = backend->open(file_);
    if (opened.status != PrefOpenStatus::ok || opened.readOnly) return;
    syncDirectory(parentOf(file_));
    // Rows there now were written by no one this run knows of: leave them, and the file, to the next start.
    if (!opened.rows.empty()) {
        retryCreate_ = false;
        return;
    }
    backend_ = std::move(backend);
    retryCreate_ = false;
    Log::engine("prefs: " + file_ + " could be created now; this run's changes are saved there from here on");
}

bool PrefStore::takeSaveFailureNotice() {
    if (!saveFailed_ || noticeTaken_) return false;
    noticeTaken_ = true;
    return true;
}

bool PrefStore::close() {
    if (closed_) return true;
    // Left open only by a fault that skipped its commit: what it wrote is not a whole.
    rollback();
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
