#pragma once
// How the archive index stores the marks and the answers of one examination: compact blobs beside its
// entry, read back one picture at a time.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "marking/exam_file.h"

namespace fkt::archive {

// Each picture's text as its length in decimal, ":" and its bytes, whatever bytes it holds.

// The 24 MarkLines ("EV,,,;"), each as a text.
std::string PackMarks(const std::array<MarkRow, kPictureCount>& marks);
// The marks of picture 1..24; empty for a blob that holds no such picture.
std::optional<MarkRow> MarksOf(std::string_view packed, int picture);

// The 24 answers, each its lines joined by CR LF.
std::string PackAnswers(const Answers& answers);
// The answer to picture 1..24; empty for a blob that holds no such picture.
std::optional<std::string> AnswerOf(std::string_view packed, int picture);

// The lines of an answer joined by CR LF.
std::string JoinAnswer(const platform::Lines& lines);

}  // namespace fkt::archive
