/*
 * Turns one examination file into the entry the archive index keeps. A file that was read has its
 * marks copied into a grid, from which the count, the GCR and, given enough marks, the T-scores
 * are computed; a refused one keeps only its name, stamp, code and fault. Both paths end by
 * deriving the search fields, which rely on the personal data already being set.
 */
#include "archive/archive_entry.h"

#include <utility>

#include "archive/date_text.h"
#include "archive/fold.h"
#include "results/norms.h"
#include "results/profile.h"

namespace fkt::archive {

// Row i fills element i of TScores, and the index names its columns from the same rows, so each
// name must stay with its field.
const std::array<TScoreField, 18> kTScoreFields{{
    {"t_od", &ScoreProfile::T_OD},
    {"t_ed", &ScoreProfile::T_ED},
    {"t_np", &ScoreProfile::T_NP},
    {"t_exp", &ScoreProfile::T_EXP},
    {"t_inp", &ScoreProfile::T_INP},
    {"t_imp", &ScoreProfile::T_IMP},
    {"t_ee", &ScoreProfile::T_EE},
    {"t_ii", &ScoreProfile::T_II},
    {"t_ee_ii", &ScoreProfile::T_EE_II},
    {"t_ev", &ScoreProfile::T_EV},
    {"t_ne", &ScoreProfile::T_NE},
    {"t_ke", &ScoreProfile::T_KE},
    {"t_iv", &ScoreProfile::T_IV},
    {"t_ni", &ScoreProfile::T_NI},
    {"t_ki", &ScoreProfile::T_KI},
    {"t_mv", &ScoreProfile::T_MV},
    {"t_nm", &ScoreProfile::T_NM},
    {"t_km", &ScoreProfile::T_KM},
}};

ArchiveEntry ReadEntry(std::string file, FileStamp stamp, const ExaminationFile& content,
                       const GcrKeys& keys) {
    ArchiveEntry e;
    e.personal = content.personal;
    // The code is taken from the name before the next line moves the string away.
    e.personal.code = CodeFromFileName(file);
    e.file = std::move(file);
    e.stamp = stamp;
    MarkingGrid grid;
    // Pictures count from 1 in the grid but from 0 in marks: picture 24 reads marks[23].
    for (int p = 1; p <= kPictureCount; ++p)
        for (int c = 0; c < 4; ++c) grid.setCell(MarkColumn::OD + c, p, content.marks[p - 1][c]);
    e.marked = MarkedCount(grid);
    e.gcr = RecomputeGcr(grid, keys, e.personal.sex);
    // With 17 marked pictures tScores stays empty, while marked and gcr are still set.
    if (e.marked >= kMarkedForResults) {
        ScoreProfile profile;
        CountProfile(grid, profile);
        AssignTScores(profile, e.personal.sex);
        TScores t;
        for (std::size_t i = 0; i < t.size(); ++i) t[i] = profile.*kTScoreFields[i].field;
        e.tScores = t;
    }
    DeriveSearchFields(e);
    return e;
}

// The fault must not be empty, since damaged() tells a refused file by it alone.
ArchiveEntry DamagedEntry(std::string file, FileStamp stamp, std::string fault) {
    ArchiveEntry e;
    e.personal.code = CodeFromFileName(file);
    e.file = std::move(file);
    e.stamp = stamp;
    e.fault = std::move(fault);
    DeriveSearchFields(e);
    return e;
}

void DeriveSearchFields(ArchiveEntry& e) {
    // A separator that no folded text holds, so that a search never matches across two fields.
    e.foldedCode = FoldText(e.personal.code);
    e.foldedName = FoldText(e.personal.name);
    e.foldedExaminer = FoldText(e.personal.examiner);
    e.searchText = e.foldedCode + '\n' + e.foldedName + '\n' + e.foldedExaminer;
    e.birthDay = ParseDateText(e.personal.birthDate);
    e.examDay = ParseDateText(e.personal.examDate);
}

}  // namespace fkt::archive
