/*
 * Scores one examination from its counted marks; the profile must be counted before AssignTScores
 * can complete it with the T-scores.
 */
#include "results/scoring.h"

#include "results/norms.h"
#include "results/profile.h"

namespace fkt {

ExaminationScore ScoreExamination(const CountedMarks& marks, const CountedKeys& keys, Sex sex) {
    ExaminationScore score;
    score.gcr = ScoreGcr(marks, keys, sex);
    CountProfile(marks, score.profile);
    AssignTScores(score.profile, sex);
    score.markedPictures = MarkedCount(marks);
    return score;
}

}  // namespace fkt
