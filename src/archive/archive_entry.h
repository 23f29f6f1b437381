#pragma once
// What the archive index knows of one examination file in archivum\: the file's name, size and time, and
// what the program shows after opening it (the personal data, the number of marked pictures, the GCR and,
// with 18 or more marked pictures, the 18 T-scores); or, for a file the reader refuses, its message.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "marking/exam_file.h"
#include "marking/gcr.h"
#include "model/personal_data.h"
#include "model/score_profile.h"
#include "personal/calendar_date.h"

namespace fkt::archive {

// How the index tells a changed file: its size, its modification and change times in nanoseconds and its
// inode. The change time and the inode tell a file replaced with the same size and modification time (cp -p,
// rsync -t, a FAT drive's 2-second times, touch -d after an edit).
struct FileStamp {
    std::int64_t size = 0;
    std::int64_t mtime = 0;
    std::int64_t ctime = 0;
    std::int64_t inode = 0;
    bool operator==(const FileStamp&) const = default;
};

// The 18 T-scores, named as their fields, in the order of the spreadsheet export.
struct TScoreField {
    const char* name;
    std::uint8_t ScoreProfile::*field;
};
extern const std::array<TScoreField, 18> kTScoreFields;
using TScores = std::array<std::uint8_t, 18>;

struct ArchiveEntry {
    std::string file;  // the name in the folder, "KOV12.fkt"
    FileStamp stamp;
    std::string fault;      // why the reader refuses the file; empty for a file it reads
    PersonalData personal;  // the code from the file name, as opening gives it
    int marked = 0;         // MarkedCount
    GcrFigures gcr;
    std::optional<TScores> tScores;  // with 18 or more marked pictures
    std::string digest;  // of the file's bytes, for a change the stamp cannot show; empty when unread

    // Derived from the above for the search and the order: code, name and examiner folded (and all three
    // together), and the two dates read.
    std::string searchText, foldedCode, foldedName, foldedExaminer;
    std::optional<CalendarDate> birthDay, examDay;

    bool damaged() const { return !fault.empty(); }
};

// The minimum number of marked pictures for the results, and so for the T-scores.
inline constexpr int kMarkedForResults = 18;

// The entry of a file the reader took: the figures computed exactly as the program computes them after
// opening it (the GCR against the key, the profile and T-scores for the sex).
ArchiveEntry ReadEntry(std::string file, FileStamp stamp, const ExaminationFile& content,
                       const GcrKeys& keys);
// The entry of a refused file.
ArchiveEntry DamagedEntry(std::string file, FileStamp stamp, std::string fault);
// Fills the derived fields from the others.
void DeriveSearchFields(ArchiveEntry& entry);

}  // namespace fkt::archive
