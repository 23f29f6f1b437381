#pragma once
// fktscore --agree: how far two markings of one examination agree. A picture's code set is the set of codes
// that its three factor columns give the profile (CountedCodes); the parenthesised column is shown but not
// compared. Over the 24 pictures: the share whose code sets are equal, the same with half credit for sets
// that overlap, and Krippendorff's alpha with the MASI distance between code sets; over the 264 presence
// decisions (picture by code: the code is in the picture's set or not): Cohen's kappa; per code: how many
// pictures each marking gave it and how many both did; and the T-scores of both markings with their
// differences, none for a marking without a counted mark (it has no results).

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/score_file.h"
#include "marking/exam_file.h"
#include "model/mark_code.h"

namespace fkt::cli {

inline constexpr int kPresenceDecisions = kPictureCount * int(kMarkCodes.size());  // 264

// The MASI distance between two code sets (sorted MarkCodeNumbers): 1 - J * M, with J the Jaccard index
// |A n B| / |A u B| and M 1 for equal sets, 2/3 when one holds the other, 1/3 when they share a code
// otherwise, 0 when they share none. Two empty sets are at 0, an empty and a non-empty one at 1.
double MasiDistance(const std::vector<int>& a, const std::vector<int>& b);
// The same in units of 1/kMasiUnit, exactly: J * M is a number of thirds of a fraction whose denominator, the
// size of a union of codes, is at most 11, so 3 * lcm(1..11) units hold every distance as an integer.
inline constexpr long kMasiUnit = 3 * 27720;
long MasiDistanceUnits(const std::vector<int>& a, const std::vector<int>& b);

struct PictureComparison {
    std::vector<int> first, second;  // the code sets, by MarkCodeNumber in increasing order
    bool agree = false;              // equal sets
    bool partial = false;            // both non-empty, sharing a code, not equal
    double distance = 0;             // MasiDistance
};

// Cohen's kappa of yes/no decisions from their four counts: yes in both markings, in the first only, in the
// second only, in neither. (n (a + d) - E) / (n² - E) with n the decisions and E = (a + b)(a + c) +
// (c + d)(b + d); empty when the expected agreement is 1 (E = n²: both markings say the same to every
// decision, all yes or all no).
std::optional<double> CohenKappa(long both, long firstOnly, long secondOnly, long neither);

struct CodeAgreement {
    int first = 0, second = 0, both = 0;  // pictures with the code in the first, the second, and both
    bool operator==(const CodeAgreement&) const = default;
    // The kappa of the code's presence over that many pictures (several pairs' counts added up).
    std::optional<double> Kappa(int pictures = kPictureCount) const {
        return CohenKappa(both, first - both, second - both, pictures - first - second + both);
    }
};

struct Agreement {
    std::array<PictureComparison, kPictureCount> pictures;  // index 0 is picture 1
    int agreeingPictures = 0;
    // The 264 decisions: the code in both sets, in the first only, in the second only, in neither.
    int both = 0, firstOnly = 0, secondOnly = 0, neither = 0;
    std::array<CodeAgreement, kMarkCodes.size()> codes;  // index k - 1 for MarkCodeNumber k

    int partialPictures = 0;  // pictures whose sets are partial (PictureComparison::partial)

    double PictureAgreement() const { return agreeingPictures / double(kPictureCount); }
    // The mean over the pictures of 1 for equal sets, 1/2 for partial ones and 0 otherwise.
    double PartialPictureAgreement() const {
        return (agreeingPictures + 0.5 * partialPictures) / double(kPictureCount);
    }
    // Krippendorff's alpha of the two markings as two coders of 24 units, every unit with both values, the
    // values the code sets and the distance MasiDistance. The observed disagreement is the mean distance
    // within the units, (1/24) sum of the pictures' distances; the expected disagreement the mean distance
    // between any two of the 48 values, pairs of the same unit included: sum over the ordered pairs i != j
    // of d(v_i, v_j), divided by 48 * 47. alpha = 1 - observed / expected; empty when the expected
    // disagreement is 0 (all 48 sets the same).
    // The sums are taken in MasiDistanceUnits, exactly, and divided once.
    double ObservedDisagreement() const;
    double ExpectedDisagreement() const;
    std::optional<double> KrippendorffAlpha() const;
    long WithinUnits() const;      // the sum of the pictures' distances
    long BetweenAllUnits() const;  // the sum over the 48 * 47 / 2 unordered pairs of values
    // (a + b)(a + c) + (c + d)(b + d) with a both, b first only, c second only, d neither: 264² times the
    // expected agreement.
    long ExpectedTimesSquare() const;
    // (264 (a + d) - E) / (264² - E) with E = ExpectedTimesSquare(); empty when the expected agreement is 1,
    // which happens only when neither marking has a counted mark.
    std::optional<double> Kappa() const;
};

Agreement CompareMarkings(const MarkingGrid& first, const MarkingGrid& second);

// The first picture (1..24) whose answers differ, or empty when all 24 are the same.
std::optional<int> FirstDifferentAnswer(const Answers& first, const Answers& second);

// One scored file: the argument as given, its figures, its marks and its answers.
struct ScoredFile {
    std::string file;
    FileScore score;
    MarkingGrid grid;
    Answers answers;
};

nlohmann::ordered_json AgreeJson(const ScoredFile& first, const ScoredFile& second);
// AgreeJson on one line and LF.
void AppendAgreeJson(std::string& out, const ScoredFile& first, const ScoredFile& second);
// The table of the codes, in Hungarian: how many pictures each marking gave each code, how many both, and
// the code's kappa over that many pictures.
void AppendCodeTable(std::string& out, const std::array<CodeAgreement, kMarkCodes.size()>& codes,
                     int pictures);
// The same in Hungarian, UTF-8, LF line ends.
void AppendAgreeText(std::string& out, const ScoredFile& first, const ScoredFile& second);

}  // namespace fkt::cli
