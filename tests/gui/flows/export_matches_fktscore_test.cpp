// The program's spreadsheet export ("Mentés EXCEL-hez" after "Megnyitás") and fktscore give the same line
// for every file: unmarked, partly marked, fully marked and hand-edited examinations of both sexes, names
// with control characters among them.

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include "cli/random_exams.h"
#include "marking/exam_file.h"
#include "model/paths.h"
#include "platform/text_file.h"
#include "shell/fo_menu.h"
#include "support/app_fixture.h"
#include "ui/text.h"

namespace fkt {
namespace {

class ExportMatchesFktscoreTest : public test::AppTest {
protected:
    void SetUp() override {
        drive.installShippedTree();
        startProgram();
        unlock();
    }
};

// The examinations: with fewer and fewer marked pictures, now and then with cells mark entry never writes,
// and with the sex lines a file can hold.
std::vector<std::string> GeneratedFiles() {
    test::RandomExams exams(2101);
    std::vector<std::string> files;
    for (int n = 0; n < 36; ++n) {
        MarkingGrid marks = exams.Marks();
        if (n % 6 == 1) ClearMarks(marks);  // unmarked
        if (n % 6 == 2)                     // partly marked
            for (int p = 1 + n % 18; p <= kPictureCount; ++p)
                for (int c = MarkColumn::OD; c <= MarkColumn::NP; ++c) marks.setCell(c, p, {});
        if (n % 6 == 3) exams.AddOddCells(marks, 1 + n % 5);  // hand-edited
        if (n % 12 == 7) {                                    // only parenthesised marks
            ClearMarks(marks);
            marks.setCell(MarkColumn::Parenthesised, 3, "(EV)");
        }
        // Now and then a name with control characters, which the program and fktscore clean alike.
        const std::string name = n % 9 == 4 ? "Vizsg\xE1lt\t" + std::to_string(n) +
                                                  ("\x1B[2J\x7F\x81\x98"
                                                   " x")
                                            : "Vizsg\xE1lt " + std::to_string(n);
        std::string bytes = test::RandomExams::File(marks, exams.AnySex(), name);
        if (n % 8 == 5) {  // sex lines the program does not write: "x" and "0" a woman, "1." a man
            platform::Lines lines = platform::splitLines(bytes);
            lines[5] = n % 3 == 0 ? "x" : n % 3 == 1 ? "0" : "1.";
            bytes = platform::joinLines(lines);
        }
        files.push_back(bytes);
    }
    return files;
}

TEST_F(ExportMatchesFktscoreTest, TheSameLineForEveryFile) {
    const std::vector<std::string> files = GeneratedFiles();
    const std::string exportFile = paths::ExcelFolder + std::string("\\csoport.txt");
    QStringList hostFiles;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string file = paths::ArchiveFolder + std::string("\\e") + std::to_string(i) + ".fkt";
        drive.put(file, files[i]);
        hostFiles << QString::fromStdString(drive.drive().hostPath(file).string());
        platform.fileChoices = {file};
        ws->fomenu->Betlt1->trigger();
        ASSERT_EQ(ws->exam.CurrentExamFile(), file);
        platform.fileChoices = {exportFile};
        ws->fomenu->MentsEXCELhez1->trigger();
    }
    const std::string exported = drive.get(exportFile);
    EXPECT_EQ(platform::splitLines(exported).size(), files.size());

    QProcess fktscore;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("FKT_DRIVE_C", QString::fromStdString(drive.root().string()));
    fktscore.setProcessEnvironment(env);
    fktscore.start(FKTSCORE_EXE, hostFiles);
    ASSERT_TRUE(fktscore.waitForFinished(60000));
    EXPECT_EQ(fktscore.exitCode(), 0) << fktscore.readAllStandardError().toStdString();
    EXPECT_EQ(fktscore.readAllStandardOutput().toStdString(), exported);
}

}  // namespace
}  // namespace fkt
