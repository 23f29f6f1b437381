#include "shell/journal.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/file_error.h"
#include "support/temp_drive.h"

namespace fkt {
namespace {

JournalRecord Full() {
    JournalRecord r;
    r.personal = {"Kiss \xC9va", "KE01",     "1970.01.02.", "gimn\xE1zium",
                  "2026.12.30.", "dr. Nagy", Sex::Female};
    for (int p = 1; p <= kPictureCount; ++p) r.marks[p - 1] = {"EVMV", "NE", "", p % 2 ? "(KI)" : ""};
    r.picture = 24;
    r.answer = "els\xF5 sor\r\n\r\nharmadik: 12:3\r\n";
    return r;
}

TEST(Journal, EveryRecordReadsBackExactly) {
    JournalRecord empty;
    JournalRecord breaks = Full();
    breaks.personal.name = "k\xE9t\r\nsor";  // whatever a field holds, it cannot shift the others
    breaks.personal.examiner = "5:x\r\n";
    JournalRecord typedEmpty = Full();
    typedEmpty.answer = "";  // an answer deleted and not yet saved is an edit too
    typedEmpty.personal.sex = Sex::Male;
    for (const JournalRecord& r : {empty, Full(), breaks, typedEmpty}) {
        const std::optional<JournalRecord> back = ParseJournal(FormatJournal(r));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, r);
    }
}

TEST(Journal, AnythingButAWholeJournalIsRefused) {
    const std::string whole = FormatJournal(Full());
    for (std::size_t n = 0; n < whole.size(); ++n) EXPECT_FALSE(ParseJournal(whole.substr(0, n))) << n;
    EXPECT_FALSE(ParseJournal(whole + "x"));
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = whole;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    EXPECT_FALSE(ParseJournal(replaced("FKT-NAPLO 1", "FKT-NAPLO 2")));
    EXPECT_FALSE(ParseJournal(replaced("8:Kiss \xC9va", "9:Kiss \xC9va")));
    EXPECT_FALSE(ParseJournal(replaced("\r\n1:2\r\n", "\r\n1:3\r\n")));    // the sex
    EXPECT_FALSE(ParseJournal(replaced("\r\n2:24\r\n", "\r\n2:25\r\n")));  // the picture
}

// The record the two slots offer back, as the next start reads it.
std::optional<JournalRecord> Offered(const platform::Drive& drive) {
    std::optional<JournalSlot> newest = ReadJournal(drive);
    return newest ? ParseJournal(newest->record) : std::nullopt;
}

TEST(Journal, TheNewestWholeSlotIsOffered) {
    test::TempDrive t;
    // A kill while the first slot was being made leaves only its temporary file: no journal.
    t.put(JournalFiles[0] + ".uj", "FKT-NAPLO-RESZ 1 900 ");
    EXPECT_FALSE(JournalPresent(t));
    RemoveJournal(t);
    EXPECT_FALSE(t.has(JournalFiles[0] + ".uj"));

    JournalRecord a = Full(), b = Full();
    b.personal.name = "B";
    WriteJournalSlot(t, {0, 7, FormatJournal(a)});
    WriteJournalSlot(t, {1, 8, FormatJournal(b)});
    EXPECT_EQ(Offered(t), b);
    // A write cut short at any byte spoils only its own slot: the record before it is offered.
    const std::string second = t.get(JournalFiles[1]);
    for (std::size_t n = 0; n < second.size(); n += 97) {
        t.put(JournalFiles[1], second.substr(0, n));
        EXPECT_EQ(Offered(t), a) << n;
    }
    std::string flipped = second;
    flipped[flipped.size() / 2] ^= 1;
    t.put(JournalFiles[1], flipped);
    EXPECT_EQ(Offered(t), a);
    // A shorter record written over a longer one leaves nothing of the longer behind.
    WriteJournalSlot(t, {0, 9, FormatJournal(JournalRecord{})});
    EXPECT_EQ(Offered(t), JournalRecord{});
    EXPECT_TRUE(ParseJournal(ReadJournal(t)->record));
    t.put(JournalFiles[0], "x");
    t.put(JournalFiles[1], "y");
    EXPECT_TRUE(JournalPresent(t));
    EXPECT_FALSE(ReadJournal(t));
}

// Runs work in a child process; true when it ended well within the time. A child that hangs is killed.
bool EndsWellWithin(std::chrono::seconds limit, const std::function<void()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        try {
            work();
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Whatever has a slot's name, the journal is written into a regular file of its own: a FIFO never makes a
// keystroke wait, and a link never carries the client's data to where it points.
TEST(Journal, ASlotIsWrittenOnlyIntoARegularFileOfItsOwn) {
    const JournalRecord r = Full();
    const std::string outsideText = "egy m\xE1sik f\xE1jl";
    struct Case {
        const char* name;
        std::function<void(const test::TempDrive&, const std::filesystem::path& outside)> arrange;
    } cases[] = {
        {"a FIFO in place of the slot",
         [](const test::TempDrive& t, const std::filesystem::path&) {
             ASSERT_EQ(::mkfifo(t.drive().hostPath(JournalFiles[0]).c_str(), 0600), 0);
         }},
        {"a link in place of the slot",
         [](const test::TempDrive& t, const std::filesystem::path& outside) {
             std::filesystem::create_symlink(outside, t.drive().hostPath(JournalFiles[0]));
         }},
        {"a link where a new slot is made",
         [](const test::TempDrive& t, const std::filesystem::path& outside) {
             std::filesystem::create_symlink(outside, t.drive().hostPath(JournalFiles[0]).string() + ".uj");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDrive t;
        const std::filesystem::path outside = t.root() / "kivul.txt";
        t.put("c:\\kivul.txt", outsideText);
        c.arrange(t, outside);
        ExaminationJournal j;
        j.start({});
        EXPECT_TRUE(EndsWellWithin(std::chrono::seconds(5), [&] { j.changed(t, r); })) << "hung or failed";
        EXPECT_EQ(t.get("c:\\kivul.txt"), outsideText);
        EXPECT_TRUE(std::filesystem::is_regular_file(
            std::filesystem::symlink_status(t.drive().hostPath(JournalFiles[0]))));
        EXPECT_EQ(Offered(t), r);
    }
    // Read back, a slot that is no regular file holds no record, and the other slot's record is offered.
    test::TempDrive t;
    WriteJournalSlot(t, {1, 4, FormatJournal(r)});
    ASSERT_EQ(::mkfifo(t.drive().hostPath(JournalFiles[0]).c_str(), 0600), 0);
    EXPECT_TRUE(EndsWellWithin(std::chrono::seconds(5), [&] {
        if (Offered(t) != r) throw std::runtime_error("not offered");
    }));
    EXPECT_TRUE(JournalPresent(t));
}

TEST(Journal, ASetAsideJournalIsKeptForABoundedTime) {
    test::TempDrive t;
    const std::string old = JournalFiles[0] + DamagedJournalSuffix,
                      recent = JournalFiles[1] + DamagedJournalSuffix;
    t.put(old, "r\xE9gi");
    t.put(recent, "friss");
    const auto now = std::filesystem::file_time_type::clock::now();
    std::filesystem::last_write_time(t.drive().hostPath(old),
                                     now - DamagedJournalKeptFor - std::chrono::hours(1));
    std::filesystem::last_write_time(t.drive().hostPath(recent),
                                     now - DamagedJournalKeptFor + std::chrono::hours(1));
    RemoveOldDamagedJournals(t, now);
    EXPECT_FALSE(t.has(old));
    EXPECT_EQ(t.get(recent), "friss");
}

TEST(Journal, TheFlagAndTheFilesFollowTheChanges) {
    test::TempDrive t;
    JournalRecord baseline = Full();
    baseline.answer.reset();
    t.put(JournalFiles[0], "egy el\xF5z\xF5 fut\xE1s napl\xF3ja");

    ExaminationJournal j;
    JournalRecord r = baseline;
    r.personal.name = "M\xE1s";
    j.changed(t, r);  // before start: the old journal waits for its question
    j.clean(t, baseline);
    j.close(t);
    EXPECT_EQ(t.get(JournalFiles[0]), "egy el\xF5z\xF5 fut\xE1s napl\xF3ja");
    EXPECT_FALSE(j.modified());

    RemoveJournal(t);
    j.start(baseline);
    j.changed(t, baseline);  // a field set to what it held
    JournalRecord elsewhere = baseline;
    elsewhere.picture = 3;
    j.changed(t, elsewhere);  // another picture, nothing typed on it: no change
    EXPECT_FALSE(j.modified());
    EXPECT_FALSE(JournalPresent(t));
    j.changed(t, r);
    EXPECT_TRUE(j.modified());
    EXPECT_EQ(Offered(t), r);
    JournalRecord moved = r;
    moved.picture = 17;
    j.changed(t, moved);  // with unsaved work, the journal follows the picture, so a restore returns to it
    EXPECT_EQ(Offered(t), moved);
    j.changed(t, baseline);  // changed back: still unsaved work, and the journal says so
    EXPECT_TRUE(j.modified());
    EXPECT_EQ(ReadJournal(t)->record, FormatJournal(baseline));
    EXPECT_TRUE(t.has(JournalFiles[0]) && t.has(JournalFiles[1]));

    j.clean(t, baseline);  // saved
    EXPECT_FALSE(j.modified());
    EXPECT_FALSE(JournalPresent(t));
    JournalRecord typed = baseline;
    typed.answer = "";  // an answer deleted and not yet saved is a change
    j.changed(t, typed);
    EXPECT_TRUE(j.modified());
    j.close(t);  // a clean exit
    EXPECT_FALSE(JournalPresent(t));
}

TEST(Journal, AFailedWriteIsReportedOnceAndKeepsTheFlag) {
    test::TempDrive t(false);  // no c:\\kelmar\\fkt\\ to write into
    ExaminationJournal j;
    j.start({});
    JournalRecord a, b;
    a.personal.name = "a";
    b.personal.name = "b";
    EXPECT_THROW(j.changed(t, a), platform::FileError);
    EXPECT_TRUE(j.modified());
    EXPECT_NO_THROW(j.changed(t, b));  // the same failure again is not said again
}

}  // namespace
}  // namespace fkt
