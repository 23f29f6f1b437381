#include "shell/journal.h"

#include <gtest/gtest.h>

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
