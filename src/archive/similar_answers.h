#pragma once
// The similar-answers lookup: for the current picture and answer, the archived answers to the same picture
// that resemble it most, each with its marks and its subject's code. It reads the archive index through a
// connection of its own, which never waits for the writer (WAL): while the index cannot be read at once, or
// is not there yet, it finds nothing.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "marking/exam_file.h"

namespace fkt::archive {

struct SimilarAnswer {
    std::string code;    // the subject's code, from the file name
    std::string file;    // the name in the archive folder
    MarkRow marks;       // O-D, E-D, N-P and the parenthesised mark of that picture
    std::string answer;  // its lines joined by CR LF
    bool operator==(const SimilarAnswer&) const = default;
};

class SimilarAnswers {
public:
    explicit SimilarAnswers(std::filesystem::path indexFile);
    ~SimilarAnswers();
    SimilarAnswers(const SimilarAnswers&) = delete;
    SimilarAnswers& operator=(const SimilarAnswers&) = delete;

    // At most count answers to the picture: first those with the same words as answer (letter case, accents
    // and punctuation aside), the newest file first; then the others by their bm25 rank over the folded
    // words, each weighed by its rarity. Numbers, and words that most of the picture's answers hold, are no
    // similarity: an answer that shares only those is not found, and an answer saying nothing else finds
    // nothing. Answers without marks are no examples of marking and are left out. The files whose code equals
    // excludedCode (letter case and accents aside) are left out, so the current subject never meets its own
    // answers. Empty for an answer without words.
    std::vector<SimilarAnswer> Find(int picture, std::string_view answer, std::string_view excludedCode,
                                    std::size_t count = 5);

    // Whether the last Find met an index that is damaged (the writer should build it anew).
    bool damaged() const { return damaged_; }

private:
    struct Connection;
    // The connection to the index as the file now stands: opened again when the file was built anew.
    Connection* Open();

    std::filesystem::path file_;
    std::unique_ptr<Connection> connection_;
    bool damaged_ = false;
};

}  // namespace fkt::archive
