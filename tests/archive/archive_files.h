#pragma once
// Examination files for the archive tests, written into the archive folder of a temporary drive.

#include <fcntl.h>
#include <sys/stat.h>

#include <array>
#include <string>

#include "archive/archive_index.h"
#include "marking/exam_file.h"
#include "platform/cp1250.h"
#include "support/temp_drive.h"

namespace fkt::test {

struct ArchivedExam {
    std::string name = "Teszt Elek";  // UTF-8, as all texts here
    std::string examDate = "2024.03.05.";
    std::string examiner = "dr. Nagy";
    Sex sex = Sex::Male;
    int markedPictures = 24;  // pictures 1..n get "EV", unless marks say otherwise
    std::array<std::string, kPictureCount> answers{};
    std::array<MarkRow, kPictureCount> marks{};
};

inline std::string ExamBytes(const ArchivedExam& s) {
    PersonalData p;
    p.name = hu(s.name);
    p.birthDate = "1970.01.02.";
    p.examDate = hu(s.examDate);
    p.examiner = hu(s.examiner);
    p.sex = s.sex;
    MarkingGrid grid;
    for (int n = 1; n <= s.markedPictures; ++n) grid.setCell(MarkColumn::OD, n, "EV");
    for (int n = 1; n <= kPictureCount; ++n)
        for (int c = 0; c < 4; ++c)
            if (!s.marks[n - 1][c].empty()) grid.setCell(MarkColumn::OD + c, n, s.marks[n - 1][c]);
    Answers answers;
    for (int n = 0; n < kPictureCount; ++n)
        if (!s.answers[n].empty()) answers[n] = {hu(s.answers[n])};
    return FormatExaminationFile(p, grid, answers);
}

inline void PutExam(const TempDrive& drive, const std::string& file, const std::string& bytes) {
    drive.put(archive::ArchivePath(file), bytes);
}

// Sets a file's modification time (seconds since the epoch).
inline void SetTime(const TempDrive& drive, const std::string& file, long seconds) {
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ::utimensat(AT_FDCWD, drive.drive().hostPath(archive::ArchivePath(file)).c_str(), times, 0);
}

}  // namespace fkt::test
