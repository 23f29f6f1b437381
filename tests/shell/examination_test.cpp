#include "shell/examination.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "marking/exam_file.h"
#include "platform/file_error.h"
#include "platform/text_file.h"
#include "results/marks_fixture.h"
#include "support/examination_fixture.h"

namespace fkt {
namespace {

using test::ExaminationTest;
using test::kArchive;

TEST_F(ExaminationTest, TheModifiedFlagAndTheJournalFollowTheUsersChanges) {
    EXPECT_FALSE(exam.modified());
    view.picture = 6;
    exam.changed();  // another picture, nothing typed: no change, and no journal
    EXPECT_FALSE(exam.modified());
    EXPECT_FALSE(JournalPresent(drive));

    exam.personal().name = "Kiss";
    exam.marks().setCell(MarkColumn::OD, 2, "EV");
    exam.changed();
    EXPECT_TRUE(exam.modified());
    view.picture = 9;  // moved on with the work unsaved: the journal follows, so a restore returns here
    exam.changed();

    // The process dies; the next start offers the journal back, on picture 9.
    test::ScriptedDialogs<Dialogs> nextDialogs;
    test::FakeExaminationView nextView(drive);
    Examination next(drive, nextDialogs, nextView);
    nextDialogs.answers = {true};
    next.offerRestore();
    ASSERT_EQ(nextDialogs.callsStartingWith("question: ").size(), 1u);
    EXPECT_NE(nextDialogs.calls[0].find("Kiss"), std::string::npos);
    EXPECT_EQ(next.personal().name, "Kiss");
    EXPECT_EQ(next.marks().cell(MarkColumn::OD, 2), "EV");
    EXPECT_EQ(nextView.picture, 9);
    EXPECT_TRUE(next.modified());

    // Saved: unmodified, no journal, and whoever keeps an index hears of the file.
    std::vector<std::string> saved;
    next.afterSave([&](const std::string& path) { saved.push_back(path); });
    next.afterSave([](const std::string&) { throw std::runtime_error("az index nem frissült"); });
    nextDialogs.fileChoices = {kArchive + "\\KISS.fkt"};
    EXPECT_TRUE(next.save());
    EXPECT_FALSE(next.modified());
    EXPECT_FALSE(JournalPresent(drive));
    EXPECT_EQ(saved, std::vector<std::string>{kArchive + "\\KISS.fkt"});
    EXPECT_EQ(nextDialogs.messages, std::vector<std::string>{"az index nem frissült"});  // the save stands
    EXPECT_EQ(LoadExaminationFile(drive, kArchive + "\\KISS.fkt").personal.name, "Kiss");
}

// The figures are the examination's own, with no window: they follow every change of the marks and the sex,
// also where no window was asked to show them ("_tan", a new examination).
TEST_F(ExaminationTest, ItsFiguresFollowTheMarksAndTheSex) {
    EXPECT_THROW(exam.loadGcrKeys(), platform::FileError);  // no magyar.gcr
    platform::Lines key{"kulcs"};
    for (int p = 1; p <= kPictureCount; ++p) key.emplace_back("EV,;");
    platform::writeLines(drive, "c:\\kelmar\\fkt\\magyar.gcr", key);
    exam.loadGcrKeys();
    EXPECT_EQ(exam.gcrKeys()[23], (GcrKey{"EV", ""}));

    PersonalData subject;
    subject.name = "Kiss";
    Answers answers;
    drive.put(kArchive + "\\KISS.fkt", FormatExaminationFile(subject, test::WorkedExample(), answers));
    exam.read(kArchive + "\\KISS.fkt");
    EXPECT_TRUE(std::find(view.calls.begin(), view.calls.end(), "results") == view.calls.end());

    struct Step {
        const char* what;
        std::function<void()> change;
        GcrFigures gcr;
        double rawEV;
        int tEV, tOD, marked;
    };
    // Against this key the worked example earns 4 points: pictures 1, 2 and 20, and a half on 13 and 17.
    const Step steps[] = {
        {"read, a man", [] {}, {4.0, 28}, 4.0, 60, 66, 20},
        {"a woman: the T-scores from her tables",
         [&] { exam.personal().sex = Sex::Female; },
         {4.0, 26},
         4.0,
         57,
         63,
         20},
        {"picture 1's EV deleted",
         [&] { exam.marks().setCell(MarkColumn::OD, 1, ""); },
         {3.0, 22},
         3.0,
         -1,
         -1,
         19},
        {"a new examination, a man again",
         [&] {
             dialogs.threeWayAnswers = {Answer::No};
             exam.startNew();
         },
         {0.0, 12},
         0.0,
         -1,
         -1,
         0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        exam.changed();
        EXPECT_EQ(exam.gcr(), s.gcr);
        EXPECT_EQ(exam.score().gcr.points[1], s.marked ? "1" : "0.0");  // picture 2's EV
        EXPECT_EQ(exam.profile().Raw_EV, s.rawEV);
        if (s.tEV >= 0) {
            EXPECT_EQ(exam.profile().T_EV, s.tEV);
            EXPECT_EQ(exam.profile().T_OD, s.tOD);
        }
        EXPECT_EQ(exam.score().markedPictures, s.marked);
    }
}

TEST_F(ExaminationTest, TheStartRemovesAJournalSetAsideLongAgo) {
    const std::string setAside = JournalFiles[0] + DamagedJournalSuffix;
    drive.put(setAside, "FKT-NAPLO-RESZ 1 9 0\r\nFKT-NAPLO");
    std::filesystem::last_write_time(
        drive.drive().hostPath(setAside),
        std::filesystem::file_time_type::clock::now() - DamagedJournalKeptFor - std::chrono::hours(1));
    test::FakeExaminationView nextView(drive);
    Examination next(drive, dialogs, nextView);
    next.offerRestore();
    EXPECT_FALSE(drive.has(setAside));
}

TEST_F(ExaminationTest, WhatACommandFillsInIsNotTheUsersButTheFormIs) {
    exam.personal().code = "KE01";
    exam.personal().name = "Kiss";
    exam.changed();
    dialogs.threeWayAnswers = {Answer::No};
    view.onForm = [&] {
        EXPECT_FALSE(exam.modified());  // emptied by the command: as good as saved
        exam.personal().name = "Nagy";  // typed into the form
        exam.changed();
    };
    exam.startNew();
    EXPECT_EQ(exam.personal().code, "KE01");
    EXPECT_EQ(exam.CurrentExamFile(), "noname.fkt");
    EXPECT_TRUE(exam.modified());
    for (int n = 1; n <= kPictureCount; ++n) EXPECT_EQ(drive.get(paths::AnswerFile(n)), "") << n;
}

// The forwarded open of a file (a double click on it while the program runs) is one call: the unsaved-work
// question first, then the file whole, as "Megnyitás" reads it.
TEST_F(ExaminationTest, OpeningAPathAsksAboutUnsavedWorkAndThenTakesTheFileWhole) {
    const std::string b = kArchive + "\\BELA.fkt";
    putSubject(b, "B");
    struct Case {
        const char* name;
        std::vector<Answer> answers;
        bool opens;
    } cases[] = {
        {"Mégse", {Answer::Cancel}, false},
        {"Igen, and the save dialog cancelled", {Answer::Yes}, false},
        {"Nem", {Answer::No}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        putSubject(kArchive + "\\ANNA.fkt", "A");
        if (exam.modified())
            dialogs.threeWayAnswers = {Answer::No};  // unmodified: no question (or a failure)
        exam.openPath(kArchive + "\\ANNA.fkt");
        ASSERT_EQ(subjectOfAnswers(), "A");
        view.picture = 4;
        view.pending = "A g\xE9pel";
        exam.changed();
        const JournalRecord before = exam.record();
        dialogs.calls.clear();
        view.calls.clear();
        dialogs.threeWayAnswers.assign(c.answers.begin(), c.answers.end());
        dialogs.fileChoices = {std::nullopt};
        exam.openPath(b);
        EXPECT_EQ(dialogs.callsStartingWith("question3").size(), 1u);
        if (!c.opens) {
            EXPECT_EQ(exam.record(), before);
            EXPECT_TRUE(exam.modified());
            EXPECT_EQ(subjectOfAnswers(), "A");
            EXPECT_TRUE(view.calls.empty());
            continue;
        }
        EXPECT_EQ(exam.personal().name, "B neve");
        EXPECT_EQ(exam.personal().code, "BELA");
        EXPECT_EQ(exam.marks().cell(MarkColumn::NP, 24), "KE");
        EXPECT_EQ(subjectOfAnswers(), "B");
        EXPECT_FALSE(view.pending);  // the text typed for A is never saved over B's answers
        EXPECT_EQ(exam.CurrentExamFile(), b);
        EXPECT_FALSE(exam.modified());
        EXPECT_FALSE(JournalPresent(drive));
        EXPECT_EQ(view.calls, (std::vector<std::string>{"marks", "answer 4", "personal", "form", "results"}));
    }
}

}  // namespace
}  // namespace fkt
