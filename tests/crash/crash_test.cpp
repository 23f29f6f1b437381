// Crash tests: the driver, a process with the real windows at work, is killed with SIGKILL at random
// moments; then a fresh start must find the answer files whole and the journal's promise kept.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>
#include <vector>

#include "crash/crash_steps.h"
#include "marking/answer_set.h"
#include "shell/journal.h"

extern char** environ;

namespace fs = std::filesystem;

namespace fkt {
namespace {

constexpr int kKills = 200;

// One run of the driver, killed after a random delay once it said "ready". Returns the last number it
// said it had finished (0 when none).
long RunAndKill(const test::TempDrive& drive, const char* mode, std::mt19937& random, int maxDelayMs) {
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string root = drive.root().string();
    char* args[] = {const_cast<char*>(CRASH_DRIVER), const_cast<char*>(root.c_str()), const_cast<char*>(mode),
                    nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, CRASH_DRIVER, &actions, nullptr, args, environ) != 0)
        throw std::runtime_error("spawn");
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);

    std::string said;
    char buffer[4096];
    auto readSome = [&] {
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n > 0) said.append(buffer, static_cast<std::size_t>(n));
        return n > 0;
    };
    while (said.find("ready\n") == std::string::npos && readSome()) {
    }
    // Drained while waiting, so that the driver never blocks on a full pipe.
    ::fcntl(out[0], F_SETFL, O_NONBLOCK);
    const auto until =
        std::chrono::steady_clock::now() +
        std::chrono::microseconds(std::uniform_int_distribution<int>(0, maxDelayMs * 1000)(random));
    while (std::chrono::steady_clock::now() < until) {
        if (!readSome()) std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::fcntl(out[0], F_SETFL, 0);
    while (readSome()) {
    }
    ::close(out[0]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the driver ended by itself:\n"
                                                                    << said;

    const std::size_t end = said.rfind('\n');
    const std::size_t begin = said.rfind('\n', end - 1);
    const std::string last = said.substr(begin == std::string::npos ? 0 : begin + 1, end - begin - 1);
    const std::size_t space = last.find(' ');
    return space == std::string::npos ? 0 : std::stol(last.substr(space + 1));
}

// The subject whose answers all 24 files hold ("" for an empty set), or "mixed".
std::string SubjectOfAnswers(const test::TempDrive& drive) {
    std::string subject = "?";
    for (int n = 1; n <= kPictureCount; ++n) {
        const std::string bytes =
            drive.has(paths::AnswerFile(n)) ? drive.get(paths::AnswerFile(n)) : "missing";
        const std::string s = bytes.empty() ? "" : bytes.substr(0, 1);
        if (bytes.size() > 1 && bytes != s + " v\xE1lasz " + std::to_string(n) + "\r\n") return "mixed";
        if (subject != "?" && s != subject) return "mixed";
        subject = s;
    }
    return subject;
}

void WriteSubject(const test::TempDrive& drive, const std::string& path, const std::string& letter) {
    ExaminationFile file;
    file.personal.name = letter + " alany";
    for (int n = 1; n <= kPictureCount; ++n)
        file.answers[n - 1] = {letter + " v\xE1lasz " + std::to_string(n)};
    MarkingGrid marks;
    marks.setCell(MarkColumn::OD, 1, letter == "A" ? "EV" : "MV");
    platform::writeFile(drive, path, FormatExaminationFile(file.personal, marks, file.answers));
}

TEST(CrashTest, AKilledOpeningLeavesOneSubjectsAnswers) {
    test::TempDrive drive;
    test::writeSmallInstallation(drive);
    WriteSubject(drive, crash::kSubjectA, "A");
    WriteSubject(drive, crash::kSubjectB, "B");
    std::mt19937 random(12);
    int staged = 0, subjects[3] = {};  // empty set, A, B
    long openings = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        openings += RunAndKill(drive, "open", random, 80);
        // Before any recovery: the WorkFolder holds one whole set.
        const std::string subject = SubjectOfAnswers(drive);
        ASSERT_NE(subject, "mixed") << "kill " << kill;
        subjects[subject.empty() ? 0 : subject == "A" ? 1 : 2]++;
        if (fs::exists(drive.drive().hostPath(AnswerStagingFolder))) ++staged;
        RecoverAnswers(drive);  // what the next start does
        EXPECT_EQ(SubjectOfAnswers(drive), subject);
        EXPECT_FALSE(fs::exists(drive.drive().hostPath(AnswerStagingFolder)));
        EXPECT_FALSE(JournalPresent(drive));  // an opening leaves no unsaved work
    }
    std::printf(
        "%d kills over %ld openings: %d with the staging folder left; sets found: empty %d, A %d, B %d\n",
        kKills, openings, staged, subjects[0], subjects[1], subjects[2]);
}

// The driver's work replayed in this process: the snapshot after each step, made as far as asked.
class Replay {
public:
    Replay() : ws_(platform_, drive_.drive(), {}) {
        crash::StartAndUnlock(ws_);
        snapshots_.push_back(crash::Snapshot(ws_));
    }
    const std::string& after(long step) {
        while (static_cast<long>(snapshots_.size()) <= step) {
            crash::MarkingStep(ws_, static_cast<int>(snapshots_.size()));
            snapshots_.push_back(crash::Snapshot(ws_));
        }
        return snapshots_[static_cast<std::size_t>(step)];
    }

private:
    struct Installed : test::TempDrive {
        Installed() { test::writeSmallInstallation(*this); }
    } drive_;
    test::FakePlatform platform_;
    WindowSet ws_;
    std::vector<std::string> snapshots_;
};

TEST(CrashTest, AKilledExaminationIsRestoredAsTheJournalPromised) {
    test::TempDrive pristine;
    test::writeSmallInstallation(pristine);
    Replay replay;
    std::mt19937 random(7);
    long steps = 0;
    int journals = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        test::TempDrive drive(false);
        fs::copy(pristine.root() / "kelmar", drive.root() / "kelmar", fs::copy_options::recursive);
        const long done = RunAndKill(drive, "mark", random, 20);
        steps += done;
        const bool journal = JournalPresent(drive);
        journals += journal;
        if (done > 0) {
            EXPECT_TRUE(journal);
        }

        // The next start, answering Igen to the restoring.
        test::FakePlatform platform;
        platform.answers = {true};
        std::string restored;
        {
            WindowSet ws(platform, drive.drive(), {});
            crash::StartAndUnlock(ws);
            EXPECT_EQ(ws.exam.modified(), journal);
            restored = crash::Snapshot(ws);
        }
        EXPECT_TRUE(platform.messages.empty()) << platform.messages.front();
        // The examination after the last step the driver finished, or after the one the kill cut short.
        EXPECT_TRUE(restored == replay.after(done) || restored == replay.after(done + 1))
            << "after step " << done;
    }
    std::printf("%d kills over %ld marking steps; %d left a journal, each restored as promised\n", kKills,
                steps, journals);
}

}  // namespace
}  // namespace fkt
