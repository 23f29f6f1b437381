#pragma once
// The examination file (.fkt): six personal lines, 24 MarkLines "OD,ED,NP,(X);" and 24 AnswerBlocks
// "[N]" ... "[/N]", code page 1250 with CR LF. Reading is split in two: LoadExaminationFile parses the whole
// file and refuses one that is not what WriteExaminationFile writes before anything is replaced;
// ApplyExaminationFile then overwrites the live stores.

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "model/marking_grid.h"
#include "model/personal_data.h"
#include "platform/drive.h"
#include "platform/file_error.h"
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

// The first line of a file that does not fit the structure WriteExaminationFile writes.
struct ExaminationFileFault {
    std::size_t line = 0;  // 1-based; one past the last line when the file ends too early
    std::string reason;    // Hungarian, code page 1250: what should stand there
    bool operator==(const ExaminationFileFault&) const = default;
};

// A file refused whole by the reader. what() names the file and its first line that does not fit.
class DamagedExaminationFile : public std::runtime_error {
public:
    DamagedExaminationFile(std::string logicalPath, ExaminationFileFault fault);
    const std::string& path() const { return path_; }
    const ExaminationFileFault& fault() const { return fault_; }

private:
    std::string path_;
    ExaminationFileFault fault_;
};

// A text that would break the file's line structure: a personal-data field, a mark cell or an answer line
// holding CR or LF. Nothing is written.
class UnwritableExaminationLine : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file name between the last backslash and the last point, with a..z upper-cased: ...\kov12.fkt gives
// KOV12. Empty when there is no point after the name's first character.
std::string CodeFromFileName(std::string_view path);

// "EVMV,,,(NE);"
std::string FormatMarkLine(const MarkRow& row);
// Fields end at the first, second and third comma and the next semicolon; what follows the semicolon is
// ignored. A field whose separator is missing runs to the end of the line, and the fields after it are empty.
MarkRow ParseMarkLine(std::string_view line);

// Throws UnwritableExaminationLine when a text holds CR or LF.
std::string FormatExaminationFile(const PersonalData& personal, const MarkingGrid& grid,
                                  const Answers& answers);
// Empty, with the first line that does not fit in *fault, unless the bytes have the structure that
// FormatExaminationFile writes: six personal lines with the sex line "1" or "2"; 24 MarkLines whose cells
// are marks; "[1]" right after them; for each picture N < 24 a line "[/N]" directly followed by "[N+1]";
// the last line "[/24]". CR, LF and CR LF all end a line. What is read follows the tags as the blocks are
// written: a block ends at its first closing line, and the lines up to the next opening line are skipped.
// WithoutAnswers checks the whole file all the same, and leaves the answers empty (for scoring, which never
// reads them).
enum class Reading { Whole, WithoutAnswers };
std::optional<ExaminationFile> ParseExaminationFile(std::string_view bytes,
                                                    ExaminationFileFault* fault = nullptr,
                                                    Reading reading = Reading::Whole);

// The lines of AnswerFiles 1..24 of the WorkFolder. Throws FileError at the first one that is missing or
// unreadable.
Answers ReadAnswers(const platform::Drive& drive);

// Reads AnswerFiles 1..24 and writes the file atomically: on any FileError or UnwritableExaminationLine the
// previous file stays as it was.
void WriteExaminationFile(const platform::Drive& drive, std::string_view path, const PersonalData& personal,
                          const MarkingGrid& grid);
// Throws FileError when the file cannot be read, DamagedExaminationFile when ParseExaminationFile refuses it.
ExaminationFile LoadExaminationFile(const platform::Drive& drive, std::string_view path);
// Writes the 24 AnswerFiles first as one set (FileError: nothing is changed), then the personal data with the
// code taken from path and columns 1..4 of rows 1..24; the other columns are left alone. A failure to remove
// the old answer set once the new one is in place is returned (see ReplaceAnswers), after all is applied.
std::optional<platform::FileError> ApplyExaminationFile(const platform::Drive& drive, std::string_view path,
                                                        const ExaminationFile& file, PersonalData& personal,
                                                        MarkingGrid& grid);

}  // namespace fkt
