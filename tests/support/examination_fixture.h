#pragma once
// The examination without windows, on a temporary drive with 24 empty answer files, journalling from the
// start (the password typed, no journal to offer).

#include <gtest/gtest.h>

#include <string>

#include "marking/exam_file.h"
#include "model/paths.h"
#include "platform/text_file.h"
#include "shell/examination.h"
#include "support/fake_examination_view.h"
#include "support/scripted_dialogs.h"
#include "support/subject_answers.h"
#include "support/temp_drive.h"

namespace fkt::test {

inline const std::string kArchive = "c:\\kelmar\\fkt\\archivum";

class ExaminationTest : public ::testing::Test {
protected:
    ExaminationTest() {
        for (int n = 1; n <= kPictureCount; ++n) platform::writeFile(drive, paths::AnswerFile(n), {});
        exam.offerRestore();
    }

    // An examination file of the subject: name "<subject> neve", KE on picture 24, answers "<subject> N".
    void putSubject(const std::string& path, const std::string& subject) const {
        PersonalData p;
        p.name = subject + " neve";
        p.sex = Sex::Female;
        MarkingGrid marks;
        marks.setCell(MarkColumn::NP, 24, "KE");
        Answers answers;
        for (int n = 1; n <= kPictureCount; ++n) answers[n - 1] = {subject + " " + std::to_string(n)};
        drive.put(path, FormatExaminationFile(p, marks, answers));
    }
    std::string subjectOfAnswers() const { return SubjectOfWorkFolder(drive); }

    TempDrive drive;
    ScriptedDialogs<Dialogs> dialogs;
    FakeExaminationView view{drive};
    Examination exam{drive, dialogs, view};
};

}  // namespace fkt::test
