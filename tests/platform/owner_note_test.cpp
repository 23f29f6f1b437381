/*
 * Judges, writes and reads back the note that says which process on which computer holds a drive.
 * JudgeNote works from the note found, its age, the note of the asking process and a callback that
 * tells whether a pid runs. FormatNote and ParseNote turn a note into text and back. DriveLock
 * ties this to the lock file: tryAcquire picks up the note left there, claim writes this process's
 * own, and the end of the lock clears the file only if that note is still in it.
 */
#include "platform/owner_note.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/drive_lock.h"
#include "support/temp_drive.h"

namespace fkt::platform {
namespace {

using namespace std::chrono_literals;

// User and time are the same in each note, so the cases below differ only by host, boot id and
// pid.
OwnerNote Note(std::string host, std::string boot, long pid) {
    return {std::move(host), std::move(boot), pid, "anna", 1767540000};
}

bool Runs(long pid) {
    return pid == 77;  // the one other process of this computer that runs
}

TEST(OwnerNote, WhoOwnsTheDriveAfterTheNoteFound) {
    // A pid means something only if host and boot id both match self. Then a dead pid (78) frees
    // the drive at once, at 10 s, while a live one (77) holds it only as long as the note is
    // renewed: in use at 10 s, abandoned at 600 s. With another host or boot id the age alone
    // decides: 40 s is in use, 121 s is abandoned, and a negative age counts as fresh.
    const OwnerNote self = Note("here", "boot-1", 10);
    const struct {
        const char* what;
        std::optional<OwnerNote> found;
        std::chrono::seconds age;
        NoteVerdict verdict;
    } cases[] = {
        {"none", std::nullopt, 0s, NoteVerdict::Free},
        {"another computer, renewed lately", Note("there", "boot-9", 77), 40s, NoteVerdict::InUseElsewhere},
        {"another computer, its clock ahead", Note("there", "boot-9", 77), -300s,
         NoteVerdict::InUseElsewhere},
        {"another computer, silent for long", Note("there", "boot-9", 77), 121s, NoteVerdict::Abandoned},
        {"this computer before a restart", Note("here", "boot-0", 77), 20s, NoteVerdict::InUseElsewhere},
        {"this computer before a restart, old", Note("here", "boot-0", 77), 3600s, NoteVerdict::Abandoned},
        {"a running process here, another mount", Note("here", "boot-1", 77), 10s,
         NoteVerdict::InUseHereOtherPath},
        {"a process here that ended", Note("here", "boot-1", 78), 10s, NoteVerdict::Free},
        {"this program before it started itself again", Note("here", "boot-1", 10), 10s, NoteVerdict::Free},
        {"a running process here that stopped renewing", Note("here", "boot-1", 77), 600s,
         NoteVerdict::Abandoned},
    };
    for (const auto& c : cases) EXPECT_EQ(JudgeNote(c.found, c.age, self, Runs), c.verdict) << c.what;
}

TEST(OwnerNote, ReadsWhatItWritesAndNothingElse) {
    const OwnerNote note = Note("rendelo-2", "6c1f", 4711);
    EXPECT_EQ(ParseNote(FormatNote(note)), note);
    // A shorter note written over a longer one, before the file was cut to its length.
    EXPECT_EQ(ParseNote(FormatNote(note) + "=ab-very-long-host\nboot=x\n\n"), note);
    // Written as it stands, this line break would start a second user line in the text. The note
    // must still parse, and its user must be the one from the user field.
    OwnerNote lineBreak = note;
    lineBreak.host = "a\nuser=mallory";
    EXPECT_EQ(ParseNote(FormatNote(lineBreak))->user, "anna");
    // Each of these gives no note instead of an exception. The last one lacks the empty line that
    // closes a note; that line is what lets the reader stop before the old bytes in the case
    // above, so a text without it counts as unfinished.
    for (const char* text : {"", "FKT\n", "FKT\nhost=\n\n", "FKT\nhost=a\npid=12x\n\n",
                             "FKT\nhost=a\nbad\n\n", "fkt\nhost=a\n\n", "FKT\nhost=a"})
        EXPECT_FALSE(ParseNote(text)) << text;
}

TEST(OwnerNote, ClaimedWhenTakenRenewedAndClearedAtTheEnd) {
    test::TempDrive t;
    const std::filesystem::path file = t.drive().hostPath(DriveLockFile);
    auto read = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const OwnerNote self = NoteOfThisProcess();
    EXPECT_EQ(self.pid, ::getpid());
    EXPECT_FALSE(self.host.empty());
    // Linux writes its boot id as a UUID, 32 hex digits and 4 hyphens, 36 characters in all. A
    // line break kept from reading it would make 37.
    EXPECT_EQ(self.bootId.size(), 36u);
    {
        auto lock = DriveLock::tryAcquire(t);
        ASSERT_TRUE(lock);
        EXPECT_FALSE(lock->foundNote());
        lock->claim(self);
        EXPECT_EQ(ParseNote(read()), self);
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    EXPECT_EQ(read(), "");  // a clean end

    // A program of another mount that found this one dead and took over keeps its note.
    const OwnerNote other = Note("there", "boot-9", 77);
    {
        auto lock = DriveLock::tryAcquire(t);
        ASSERT_TRUE(lock);
        lock->claim(self);
        // Replaces the note while the lock is still held. When the block ends the file no longer
        // holds self, so it must not be cleared.
        std::ofstream(file, std::ios::binary) << FormatNote(other);
    }
    EXPECT_EQ(ParseNote(read()), other);

    // The next start finds it with its age.
    const auto renewed = std::chrono::system_clock::now() - 200s;
    // The first entry is the access time, which UTIME_OMIT leaves alone; the second sets the
    // modification time, from which the age is taken. It is in whole seconds, so the bounds below
    // allow one second under 200 for rounding and ten over it for a slow run.
    const timespec times[2] = {{0, UTIME_OMIT}, {std::chrono::system_clock::to_time_t(renewed), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    auto lock = DriveLock::tryAcquire(t);
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock->foundNote(), other);
    EXPECT_GE(lock->foundAge(), 199s);
    EXPECT_LE(lock->foundAge(), 210s);
}

}  // namespace
}  // namespace fkt::platform
