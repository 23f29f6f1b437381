#pragma once
// fktscore --agree-summary: a trainee's markings of a whole practice set against the reference markings.
// The examination files of the two folders are paired by the subject's code (CodeFromHostPath of the file
// name), each pair compared as --agree compares two files; one row a pair, in the order of the codes, and
// the means of the agreement figures, and each code's agreement over all the pairs' pictures.

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/agree.h"

namespace fkt::cli {

struct CodePair {
    std::string code;                // code page 1250
    std::string reference, trainee;  // host paths
};

struct Pairing {
    std::vector<CodePair> pairs;        // in the byte order of the codes
    std::vector<std::string> problems;  // messages: a folder that cannot be listed, a file without a partner
};

// The regular files whose names end in ".fkt" (in any letter case) directly in the two folders, paired by
// code. A code that two files of one folder give, a file without a code and a file whose code the other
// folder lacks are named in problems and not paired.
Pairing PairByCode(const std::string& referenceDir, const std::string& traineeDir);

struct SummaryRow {
    CodePair pair;
    Agreement agreement;  // the reference as the first marking, the trainee's as the second
};

// The mean of each figure over the rows; Kappa and KrippendorffAlpha over the rows that have one.
struct SummaryMeans {
    std::size_t pairs = 0;
    std::optional<double> pictureAgreement, partialPictureAgreement, kappa, alpha;
    std::size_t kappaPairs = 0, alphaPairs = 0;
};
SummaryMeans MeansOf(const std::vector<SummaryRow>& rows);
// Each code's counts added up over the rows: its kappa over all their pictures (CodeAgreement::Kappa of
// 24 times the rows), which a rare code needs, as one pair gives it on a picture or two.
std::array<CodeAgreement, kMarkCodes.size()> PooledCodes(const std::vector<SummaryRow>& rows);

nlohmann::ordered_json AgreeSummaryJson(std::string_view referenceDir, std::string_view traineeDir,
                                        const std::vector<SummaryRow>& rows);
// AgreeSummaryJson on one line and LF.
void AppendAgreeSummaryJson(std::string& out, std::string_view referenceDir, std::string_view traineeDir,
                            const std::vector<SummaryRow>& rows);
// The same in Hungarian, UTF-8, LF line ends: one row a pair, then the means.
void AppendAgreeSummaryText(std::string& out, std::string_view referenceDir, std::string_view traineeDir,
                            const std::vector<SummaryRow>& rows);

}  // namespace fkt::cli
