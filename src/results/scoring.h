#pragma once
// The scoring of one examination from its marks: the GCR points, total and T-score, and the profile with its
// 18 T-scores. The examination keeps its figures current with it; fktscore scores each file with it.

#include "marking/gcr.h"
#include "model/marking_grid.h"
#include "model/personal_data.h"
#include "model/score_profile.h"

namespace fkt {

struct ExaminationScore {
    GcrScore gcr;
    ScoreProfile profile;
    int markedPictures = 0;  // MarkedCount: the pictures with a mark that counts
};

// ScoreGcr against the key, CountProfile and AssignTScores for the sex, MarkedCount.
ExaminationScore ScoreExamination(const CountedMarks& marks, const CountedKeys& keys, Sex sex);

}  // namespace fkt
