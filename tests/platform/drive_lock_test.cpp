#include "platform/drive_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/file_error.h"
#include "support/temp_drive.h"

namespace fs = std::filesystem;

namespace fkt::platform {
namespace {

// A child process that holds the drive's lock until it is killed, as a running program does.
pid_t HoldInChild(const Drive& drive) {
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        const auto lock = DriveLock::tryAcquire(drive);
        if (::write(ready[1], lock ? "1" : "0", 1) != 1) ::_exit(2);
        for (;;) ::pause();
    }
    char held = 0;
    EXPECT_EQ(::read(ready[0], &held, 1), 1);
    EXPECT_EQ(held, '1');
    ::close(ready[0]);
    ::close(ready[1]);
    return child;
}

TEST(DriveLock, OneHolderAtATimeAndADeadHolderLeavesNone) {
    test::TempDrive t;
    {
        const auto first = DriveLock::tryAcquire(t);
        ASSERT_TRUE(first);
        EXPECT_FALSE(DriveLock::tryAcquire(t));
    }
    EXPECT_TRUE(DriveLock::tryAcquire(t));  // released with its holder
    const fs::path file = t.drive().hostPath(DriveLockFile);
    struct stat st {};
    ASSERT_EQ(::lstat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Another program holds it; killed, it leaves no lock behind.
    const pid_t owner = HoldInChild(t);
    EXPECT_FALSE(DriveLock::tryAcquire(t));
    ::kill(owner, SIGKILL);
    ::waitpid(owner, nullptr, 0);
    EXPECT_TRUE(DriveLock::tryAcquire(t));

    // A program the owner starts (a browser for the HTML protocol) does not keep the drive after it.
    std::optional<DriveLock> lock = DriveLock::tryAcquire(t);
    ASSERT_TRUE(lock);
    const pid_t started = ::fork();
    if (started == 0) {
        ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::usleep(100 * 1000);  // the exec has happened
    lock.reset();
    EXPECT_TRUE(DriveLock::tryAcquire(t));
    ::kill(started, SIGKILL);
    ::waitpid(started, nullptr, 0);
}

// The lock a restore took on the restored tree's lock file goes on into the program that process becomes:
// taken over when the descriptor named is that very file, and never when it is another.
TEST(DriveLock, AnInheritedDescriptorOfTheLockFileIsTakenOverAndNoOther) {
    test::TempDrive t;
    const std::string variable(kInheritedLockVariable);
    for (const bool lockFile : {true, false}) {
        const fs::path handedOn = t.drive().hostPath(lockFile ? DriveLockFile : "c:\\kelmar\\fkt\\masik");
        const int fd = ::open(handedOn.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        ::setenv(variable.c_str(), std::to_string(fd).c_str(), 1);
        {
            const auto lock = DriveLock::tryAcquire(t);
            EXPECT_TRUE(lock) << handedOn;
            EXPECT_EQ(::getenv(variable.c_str()), nullptr);  // taken once, never handed further
            EXPECT_FALSE(DriveLock::tryAcquire(t));
        }
        EXPECT_EQ(::fcntl(fd, F_GETFD) >= 0, !lockFile);  // taken over: released with the lock
        if (!lockFile) ::close(fd);
        EXPECT_TRUE(DriveLock::tryAcquire(t));
    }
}

TEST(DriveLock, WhatCannotBeTheLockFileIsAFileErrorAtOnce) {
    test::TempDrive noTree(false);
    EXPECT_THROW(DriveLock::tryAcquire(noTree), FileError);

    test::TempDrive fifo;
    ASSERT_EQ(::mkfifo(fifo.drive().hostPath(DriveLockFile).c_str(), 0600), 0);
    EXPECT_THROW(DriveLock::tryAcquire(fifo), FileError);  // and does not wait for a writer

    test::TempDrive link;
    const fs::path elsewhere = link.root() / "elsewhere";
    fs::create_symlink(elsewhere, link.drive().hostPath(DriveLockFile));
    EXPECT_THROW(DriveLock::tryAcquire(link), FileError);
    EXPECT_FALSE(fs::exists(elsewhere));
}

}  // namespace
}  // namespace fkt::platform
