#pragma once
// fktscore's output for research tools: a CSV table of every file's data and figures, optionally with the
// subject pseudonymised under a key, and the key files.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "cli/score_file.h"
#include "marking/gcr.h"
#include "model/personal_data.h"
#include "model/score_profile.h"

namespace fkt::cli {

using PseudonymKey = std::array<unsigned char, 32>;

// What --pseudonymise keeps: the key, and whether the whole examination date and the examiner stay (by
// default only the year of the examination stays and the examiner is left out, as with the diary of a
// practice they would name the subject).
struct Pseudonymisation {
    PseudonymKey key{};
    bool keepExamDate = false, keepExaminer = false;
};

// One examination as the research outputs write it. Texts are UTF-8 without control characters.
struct ResearchRecord {
    std::string file, code, name;  // file is empty and code and name hold the pseudonym when pseudonymised
    Sex sex = Sex::Male;
    // As the file holds them; pseudonymised, the birth date is its year only, the examination date too
    // unless kept, and the examiner is empty unless kept.
    std::string birthDate, examDate, examiner, schooling;
    int markedPictures = 0;
    ScoreProfile profile;
    GcrFigures gcr;
};

// The record of a file the scorer has just scored; bytes are the file's.
ResearchRecord RecordOf(std::string_view file, std::string_view bytes, const Scorer& scorer,
                        const Pseudonymisation* pseudonymisation = nullptr);

// The header row and its CR LF: file, code, name, sex, birth_date, examination_date, examiner, schooling,
// MarkedPictures, the 11 raw scores, the 6 sums, the 9 percentages, the 18 T-scores, GcrTotal, GcrTScore.
std::string CsvHeader();

// One row (RFC 4180: UTF-8, comma-separated, CR LF). Numbers as in the JSON output; the 18 T-scores are
// empty when no picture is marked, the GCR T-score when the total has none. Text fields get a leading "'"
// when they begin with "=", "+", "-" or "@", as in the program's export, and are quoted when they hold a
// comma, a quote or a space at either end.
void AppendCsvRow(std::string& out, const ResearchRecord& record);

// The subject's pseudonym: 32 hex digits of BLAKE2b-128 keyed with key over the code and the name, each
// normalised (letters in lower case, accented ones too, runs of spaces and tabs as one space, none at either
// end), so the same subject gives the same pseudonym under one key and an unrelated one under another.
std::string Pseudonym(const PseudonymKey& key, std::string_view code, std::string_view name);

// The first run of exactly four digits in a date text ("2024.03.05." gives "2024"); empty when there is none.
std::string YearOf(std::string_view date);

// A key file holds 64 hex digits and a line end, is readable by its owner only and is not all zeros (which
// would be no secret). Nothing, with the reason in why (Hungarian, UTF-8, saying how to mend it), for
// anything else.
std::optional<PseudonymKey> ReadKeyFile(const char* path, std::string& why);
// Makes a new key file with a random key, readable by the user only (0600), written whole or not at all and
// never over an existing file. The reason of a failure, or the empty text.
std::string MakeKeyFile(const char* path);

}  // namespace fkt::cli
