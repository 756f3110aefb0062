// tests/app/StoreLockTest.cpp — one process owns a store for as long as its Runtime lives.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/AssetPaths.hpp"
#include "app/Runtime.hpp"
#include "engine/core/Log.hpp"

namespace {

// Runs `body` in a forked child, a second process of its own, and gives back its exit status.
int inAnotherProcess(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// 1 when another process holds the store's lock, 0 when it could be taken (and is let go at once).
int lockHeldElsewhere(const std::string& lockFile) {
    return inAnotherProcess([&] {
        const int fd = ::open(lockFile.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) return 2;
        return ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK ? 1 : 0;
    });
}

class StoreLock : public ::testing::Test {
protected:
    StoreLock() {
        char pattern[] = "/tmp/store-lock-XXXXXX";
        dir_ = ::mkdtemp(pattern);
    }
    ~StoreLock() override { std::filesystem::remove_all(dir_); }

    std::unique_ptr<village::Runtime> runtime() {
        village::Runtime::Config config;
        config.assets = village::defaultAssetsDir();
        config.prefsPath = dir_;
        config.scenario = true;
        return std::make_unique<village::Runtime>(config);
    }
    std::string lockFile() const { return dir_ + "/prefs.db.lock"; }

    engine::LogCapture log_;
    std::string dir_;
};

TEST_F(StoreLock, AStoreIsOwnedByOneGameForItsWholeRunAcrossRestartsAndTheAttractMode) {
    auto game = runtime();
    ASSERT_TRUE(game->boot());
    EXPECT_EQ(lockHeldElsewhere(lockFile()), 1);
    game->restart();
    EXPECT_EQ(lockHeldElsewhere(lockFile()), 1);
    game->shutdown(); // the attract mode: the player's run ends while the demo plays on its own store
    EXPECT_EQ(lockHeldElsewhere(lockFile()), 1);
    ASSERT_TRUE(game->boot());

    // A second game on the same store, in a process of its own: it says so in one line and starts
    // nothing.
    const int second = inAnotherProcess([&] {
        engine::LogCapture lines;
        auto other = runtime();
        if (other->boot() || !other->storeInUse()) return 10;
        if (lines.lines().size() != 1 || !lines.contains("is in use by another running game")) return 11;
        return other->running() ? 12 : 0;
    });
    EXPECT_EQ(second, 0);

    game.reset();
    EXPECT_EQ(lockHeldElsewhere(lockFile()), 0);
    auto next = runtime();
    EXPECT_TRUE(next->boot());
    EXPECT_FALSE(next->storeInUse());
}

} // namespace
