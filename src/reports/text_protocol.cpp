/*
 * Turns an examination's personal data, answers and marks into the lines of a text, with one
 * MarksLine() closing each picture's block.
 */
#include "reports/text_protocol.h"

#include "platform/cp1250.h"

namespace fkt {

// The trailing ", " is kept; a picture without marks yields the label alone.
std::string MarksLine(const MarkingGrid& marks, int picture) {
    std::string line = hu("jelölések: ");
    for (int c = MarkColumn::OD; c <= MarkColumn::Parenthesised; ++c) {
        const std::string& cell = marks.cell(c, picture);
        if (!cell.empty()) line += cell + ", ";
    }
    return line;
}

platform::Lines TextProtocolLines(const PersonalData& personal, const MarkingGrid& marks,
                                  const Answers& answers) {
    platform::Lines lines{
        hu("A vizsgált személy: ") + personal.name,        hu("Születési dátuma: ") + personal.birthDate,
        hu("Iskolázottsága: ") + personal.schooling,       hu("A vizsgálat időpontja: ") + personal.examDate,
        hu("A vizsgálatot végezte: ") + personal.examiner,
    };
    // Pictures count from 1 but answers from 0, so picture 1 takes answers[0]; a two-line answer
    // makes its block four lines.
    for (int p = 1; p <= kPictureCount; ++p) {
        lines.push_back(std::to_string(p) + hu(". tábla"));
        lines.insert(lines.end(), answers[p - 1].begin(), answers[p - 1].end());
        lines.push_back(MarksLine(marks, p));
    }
    return lines;
}

}  // namespace fkt
