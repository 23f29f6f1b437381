#pragma once
// The examination file (.fkt): six personal lines, 24 MarkLines "OD,ED,NP,(X);" and 24 AnswerBlocks
// "[N]" ... "[/N]", code page 1250 with CR LF. Reading is split in two: LoadExaminationFile parses the whole
// file and refuses one whose data cannot be placed before anything is replaced; ApplyExaminationFile then
// overwrites the live stores.

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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

// A run of lines the reader passes over, not all of them blank: lines first..last (1-based), which stand
// before the opening line of picture `picture` (after the 24 MarkLines when it is 1, after the answer block
// of picture - 1 otherwise).
struct SkippedLines {
    std::size_t first = 0, last = 0;
    int picture = 0;
    bool operator==(const SkippedLines&) const = default;
};

// What an examination file holds. The code of `personal` stays empty: it comes from the file name.
struct ExaminationFile {
    PersonalData personal;
    std::array<MarkRow, kPictureCount> marks;
    Answers answers;
    // The marks as the grid counts them (CountRow of each row), counted once as the file is read.
    CountedMarks counted;
    // The pictures (1..24, ascending) whose marks mark entry never writes (IsUsualMarkRow). They are read as
    // they stand and count by the reading rules of the grid, as every other mark does.
    std::vector<int> unusualPictures;
    // What the reader read otherwise than it stands, to be said when the file is opened (ReadingNotes).
    std::vector<SkippedLines> skipped;
    bool unusualSexLine = false;    // line 6 begins with neither "1" nor "2": read as female
    std::vector<int> cleanedLines;  // personal lines 1..5 that held control characters (SingleLineText)
    bool operator==(const ExaminationFile&) const = default;
};

// The first line of a file whose data cannot be placed.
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
// holding CR or LF, or an answer line equal to its own block's closing line. Nothing is written.
class UnwritableExaminationLine : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "[/N]", the line that closes the answer block of picture N: an answer line of picture N may not be it.
std::string AnswerClosingLine(int picture);

// The file name between the last backslash and the last point, with a..z upper-cased: ...\kov12.fkt gives
// KOV12. Empty when there is no point after the name's first character.
std::string CodeFromFileName(std::string_view path);

// "EVMV,,,(NE);"
std::string FormatMarkLine(const MarkRow& row);
// The O-D field is everything before the first comma, the E-D field lies between the first and the second,
// the N-P field between the second and the third, the parenthesised field between the third comma and the
// next semicolon; what follows that semicolon is ignored. Empty when one of the four separators is missing.
std::optional<MarkRow> ParseMarkLine(std::string_view line);

// What mark entry and the deletion dialog can leave in a row: in each of columns 1..3 nothing, one code of
// the column or two different codes of it run together; in column 4 nothing or one parenthesised code; at
// most two marks in columns 1..3 together (MarkCount).
bool IsUsualMarkRow(const MarkRow& row);
// Columns 1..3 of the row as the grid counts them once they are in it (CountCell).
CountedPicture CountRow(const MarkRow& row);
// The Hungarian message (code page 1250) that names the pictures whose marks are unusual.
std::string UnusualMarksMessage(const std::vector<int>& pictures);
// One Hungarian sentence (code page 1250) for each thing the reader passed over or read otherwise than it
// stands: the skipped runs of lines, a sex line read as female although it does not say so, the personal
// texts it took the control characters out of. Empty for a file the program wrote.
std::vector<std::string> ReadingNotes(const ExaminationFile& file);
// What the program says when it opens the file: UnusualMarksMessage and the ReadingNotes; empty when there
// is nothing to say.
std::string OpeningMessage(const ExaminationFile& file);

// Throws UnwritableExaminationLine, naming the text, when one holds CR or LF or an answer line of picture N
// is "[/N]".
std::string FormatExaminationFile(const PersonalData& personal, const MarkingGrid& grid,
                                  const Answers& answers);
// The file as the program reads it, line by line; CR, LF and CR LF all end a line. Lines 1 to 5 are the
// personal texts, each as a single-line field holds it (SingleLineText: a tab becomes a space, other
// control characters are left out); line 6 the sex, male when it begins with "1" and female otherwise;
// lines 7 to 30 the 24
// MarkLines (ParseMarkLine), every field going unchanged into its cell. Then for each picture N the lines
// up to one equal to "[N]" are skipped (and noted in `skipped` unless all blank), and the answer runs up to
// the first line equal to "[/N]"; what follows "[/24]" is ignored. Empty, with the line where the data cannot
// be placed in *fault, when the file has fewer than 30 lines, a MarkLine lacks one of its separators, or an
// opening or closing line is not found. WithoutAnswers reads the whole file all the same, and leaves the
// answers empty. Counts, for scoring, checks the whole file as well but keeps only what the figures need: the
// name, the sex, the counted marks and the unusual pictures; the other personal texts and the mark cells are
// not written, the answers are left empty.
enum class Reading { Whole, WithoutAnswers, Counts };
std::optional<ExaminationFile> ParseExaminationFile(std::string_view bytes,
                                                    ExaminationFileFault* fault = nullptr,
                                                    Reading reading = Reading::Whole);
// The same into a file read before, whose texts keep their room (a batch reads file after file): false, with
// *fault, when the file is refused, and into then holds part of it.
bool ParseExaminationFile(std::string_view bytes, ExaminationFile& into, ExaminationFileFault* fault,
                          Reading reading);

// The lines of AnswerFiles 1..24 of the WorkFolder. Throws FileError at the first one that is missing or
// unreadable.
Answers ReadAnswers(const platform::Drive& drive);

// Reads AnswerFiles 1..24 and writes the file atomically: on any FileError or UnwritableExaminationLine the
// previous file stays as it was. With a guard it replaces only what the guard allows (TargetChanged).
void WriteExaminationFile(const platform::Drive& drive, std::string_view path, const PersonalData& personal,
                          const MarkingGrid& grid,
                          const std::optional<platform::ReplaceOnly>& guard = std::nullopt);
// Throws FileError when the file cannot be read, DamagedExaminationFile when ParseExaminationFile refuses it.
ExaminationFile LoadExaminationFile(const platform::Drive& drive, std::string_view path);
// Writes the 24 AnswerFiles first as one set (FileError: nothing is changed), then the personal data with the
// code taken from path and columns 1..4 of rows 1..24; the other columns are left alone. A failure to remove
// the old answer set once the new one is in place is returned (see ReplaceAnswers), after all is applied.
std::optional<platform::FileError> ApplyExaminationFile(const platform::Drive& drive, std::string_view path,
                                                        const ExaminationFile& file, PersonalData& personal,
                                                        MarkingGrid& grid);

}  // namespace fkt
