#pragma once
// fktscore's output for research tools: a CSV table of every file's data and figures, optionally with the
// subject pseudonymised under a key, and the key files.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "cli/score_file.h"

namespace fkt::cli {

using PseudonymKey = std::array<unsigned char, 32>;

// The header row and its CR LF: file, code, name, sex, birth_date, examination_date, examiner, schooling,
// MarkedPictures, the 11 raw scores, the 6 sums, the 9 percentages, the 18 T-scores, GcrTotal, GcrTScore.
std::string CsvHeader();

// One row (RFC 4180: UTF-8, comma-separated, CR LF) for a file the scorer has just scored; bytes are the
// file's. Numbers as in the JSON output; the 18 T-scores are empty when no picture is marked, the GCR
// T-score when the total has none. Text fields lose their control characters ("?") and get a leading "'"
// when they begin with "=", "+", "-" or "@", as in the program's export, and are quoted when they hold a
// comma, a quote or a space at either end. With a key: file is empty, code and name are the subject's
// pseudonym, and only the year stays of the birth date.
void AppendCsvRow(std::string& out, std::string_view file, std::string_view bytes, const Scorer& scorer,
                  const PseudonymKey* key = nullptr);

// The subject's pseudonym: 32 hex digits of BLAKE2b-128 keyed with key over the code and the name, each
// normalised (letters in lower case, accented ones too, runs of spaces and tabs as one space, none at either
// end), so the same subject gives the same pseudonym under one key and an unrelated one under another.
std::string Pseudonym(const PseudonymKey& key, std::string_view code, std::string_view name);

// The first run of exactly four digits in a date text ("2024.03.05." gives "2024"); empty when there is none.
std::string YearOf(std::string_view date);

// A key file holds 64 hex digits and a line end. Nothing, with the reason in why, for anything else.
std::optional<PseudonymKey> ReadKeyFile(const char* path, std::string& why);
// Makes a new key file with a random key, readable by the user only (0600), written whole or not at all and
// never over an existing file. The reason of a failure, or the empty text.
std::string MakeKeyFile(const char* path);

}  // namespace fkt::cli
