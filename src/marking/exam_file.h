#pragma once
// The examination file (.fkt): six personal lines, 24 MarkLines "OD,ED,NP,(X);" and 24 AnswerBlocks
// "[N]" ... "[/N]", code page 1250 with CR LF. Reading is split in two: LoadExaminationFile parses the whole
// file and refuses a bad one before anything is replaced; ApplyExaminationFile then overwrites the live
// stores.

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "model/marking_grid.h"
#include "model/personal_data.h"
#include "platform/drive.h"
#include "platform/text_file.h"

namespace fkt {

// Columns 1..4 of one row of the MarkingGrid: O-D, E-D, N-P and the parenthesised mark.
using MarkRow = std::array<std::string, 4>;
// The lines of AnswerFiles 1..24 (index 0 is picture 1).
using Answers = std::array<platform::Lines, kPictureCount>;

// What an examination file holds. The code of `personal` stays empty: it comes from the file name.
struct ExaminationFile {
    PersonalData personal;
    std::array<MarkRow, kPictureCount> marks;
    Answers answers;
    bool operator==(const ExaminationFile&) const = default;
};

// A file too short to hold its six personal lines and 24 MarkLines. what() names the file (code page 1250).
class IncompleteExaminationFile : public std::runtime_error {
public:
    explicit IncompleteExaminationFile(std::string logicalPath);
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The file name between the last backslash and the last point, with a..z upper-cased: ...\kov12.fkt gives
// KOV12. Empty when there is no point after the name's first character.
std::string CodeFromFileName(std::string_view path);

// "EVMV,,,(NE);"
std::string FormatMarkLine(const MarkRow& row);
// Fields end at the first, second and third comma and the next semicolon; what follows the semicolon is
// ignored. A field whose separator is missing runs to the end of the line, and the fields after it are empty.
MarkRow ParseMarkLine(std::string_view line);

std::string FormatExaminationFile(const PersonalData& personal, const MarkingGrid& grid,
                                  const Answers& answers);
// Empty when the bytes end before the 24th MarkLine.
std::optional<ExaminationFile> ParseExaminationFile(std::string_view bytes);

// The lines of AnswerFiles 1..24 of the WorkFolder. Throws FileError at the first one that is missing or
// unreadable.
Answers ReadAnswers(const platform::Drive& drive);

// Reads AnswerFiles 1..24 and writes the file atomically: on any FileError the previous file stays as it was.
void WriteExaminationFile(const platform::Drive& drive, std::string_view path, const PersonalData& personal,
                          const MarkingGrid& grid);
// Throws FileError when the file cannot be read, IncompleteExaminationFile when it is too short.
ExaminationFile LoadExaminationFile(const platform::Drive& drive, std::string_view path);
// Writes the 24 AnswerFiles first (FileError), then the personal data with the code taken from path and
// columns 1..4 of rows 1..24; the other columns are left alone.
void ApplyExaminationFile(const platform::Drive& drive, std::string_view path, const ExaminationFile& file,
                          PersonalData& personal, MarkingGrid& grid);

}  // namespace fkt
