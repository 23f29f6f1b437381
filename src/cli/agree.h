#pragma once
// fktscore --agree: how far two markings of one examination agree. A picture's code set is the set of codes
// that its three factor columns give the profile (CountedCodes); the parenthesised column is shown but not
// compared. Over the 24 pictures: the share whose code sets are equal; over the 264 presence decisions
// (picture by code: the code is in the picture's set or not): Cohen's kappa; per code: how many pictures
// each marking gave it and how many both did; and the T-scores of both markings with their differences.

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

struct PictureComparison {
    std::vector<int> first, second;  // the code sets, by MarkCodeNumber in increasing order
    bool agree = false;
};

struct CodeAgreement {
    int first = 0, second = 0, both = 0;  // pictures with the code in the first, the second, and both
    bool operator==(const CodeAgreement&) const = default;
};

struct Agreement {
    std::array<PictureComparison, kPictureCount> pictures;  // index 0 is picture 1
    int agreeingPictures = 0;
    // The 264 decisions: the code in both sets, in the first only, in the second only, in neither.
    int both = 0, firstOnly = 0, secondOnly = 0, neither = 0;
    std::array<CodeAgreement, kMarkCodes.size()> codes;  // index k - 1 for MarkCodeNumber k

    double PictureAgreement() const { return agreeingPictures / double(kPictureCount); }
    // (a + b)(a + c) + (c + d)(b + d) with a both, b first only, c second only, d neither: 264² times the
    // expected agreement.
    long ExpectedTimesSquare() const;
    // (264 (a + d) - E) / (264² - E) with E = ExpectedTimesSquare(); empty when the expected agreement is 1.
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
// The same in Hungarian, UTF-8, LF line ends.
void AppendAgreeText(std::string& out, const ScoredFile& first, const ScoredFile& second);

}  // namespace fkt::cli
