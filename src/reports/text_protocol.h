#pragma once
// The text protocol: the personal data, then for each picture its number, the answer and the marks.

#include "marking/exam_file.h"
#include "model/marking_grid.h"
#include "model/personal_data.h"
#include "platform/text_file.h"

namespace fkt {

// "jelölések: " and each non-empty cell of columns 1..4 of the picture's row followed by ", ".
std::string MarksLine(const MarkingGrid& marks, int picture);

// Five personal lines, then per picture "N. tábla", its answer lines and its marks line; no blank lines
// are added, so empty answers give 53 lines.
platform::Lines TextProtocolLines(const PersonalData& personal, const MarkingGrid& marks,
                                  const Answers& answers);

}  // namespace fkt
