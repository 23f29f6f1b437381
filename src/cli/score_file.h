#pragma once
// Batch scoring for fktscore: one examination file's bytes in, the figures the program shows after opening it
// out, and the two line forms of the output (the spreadsheet line and a JSON object).

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "marking/exam_file.h"
#include "marking/gcr.h"
#include "model/marking_grid.h"
#include "model/personal_data.h"
#include "model/score_profile.h"
#include "platform/file_error.h"

namespace fkt::cli {

// The figures of one examination file. Texts are code page 1250.
struct FileScore {
    std::string name;
    Sex sex = Sex::Male;
    ScoreProfile profile;
    GcrFigures gcr;
    std::array<std::string_view, kPictureCount> gcrPoints;  // "0.0", "0.5" or "1"
    int markedPictures = 0;            // MarkedCount: the pictures with a mark that counts
    std::vector<int> unusualPictures;  // whose marks mark entry never writes
};

// The results need at least this many marked pictures (the results sheet and the situation analysis).
inline constexpr int kPicturesForResults = 18;

// Scores file after file against one GCR key. The marks are counted as the grid counts them, without a grid.
class Scorer {
public:
    // What a scorer keeps of a file beside its figures: its marks too when grid() is to show them.
    enum class Keeps { Figures, Marks };
    explicit Scorer(const GcrKeys& keys, Keeps keeps = Keeps::Figures)
        : keys_(keys), countedKeys_(CountKeys(keys)), keeps_(keeps) {}

    // Scores the bytes as the program does after opening the file: the marks and the sex line from the file,
    // the GCR against the key, the profile and the T-scores for the sex. False for a file that the program
    // refuses as damaged; fault() then names its first line that does not fit. score() holds the figures
    // until the next call.
    bool Score(std::string_view bytes);
    const FileScore& score() const { return score_; }
    // The last file's marks and GCR points as the marking window would show them (columns 1..4 and 6), for a
    // scorer that keeps the marks.
    MarkingGrid grid() const;
    const GcrKeys& keys() const { return keys_; }
    // The last file as it was read, with what the reader noted of it (ReadingNotes).
    const ExaminationFile& file() const { return file_; }
    const ExaminationFileFault& fault() const { return fault_; }

private:
    GcrKeys keys_;
    CountedKeys countedKeys_;
    Keeps keeps_;
    ExaminationFile file_;  // the last file read, its texts' room kept for the next
    FileScore score_;
    ExaminationFileFault fault_;
};

// CodeFromFileName of a host path (UTF-8): "/" separates folders as "\" does, so /x/kov12.fkt gives KOV12.
// The code is code page 1250; a character that it lacks becomes "?".
std::string CodeFromHostPath(std::string_view hostPath);

// The six personal lines and the 24 MarkLines with their line ends (CR, LF or CR LF, as the reader splits
// them); all of bytes when it has fewer lines.
std::string_view ExaminationHead(std::string_view bytes);

// Appends the program's export line of the file the scorer scored last, and CR LF: ExportLine of its
// ExportedProfile, so a file without a single mark has eighteen zeros.
void AppendExportLine(std::string& out, const Scorer& scorer);

// Appends one JSON object and LF for the file the scorer scored last. file is the argument as given, a host
// path taken as UTF-8. The 18 T-scores are null when no picture is marked.
void AppendJsonLine(std::string& out, std::string_view file, const Scorer& scorer);

// A raw score or a sum with one decimal, exact since it is a multiple of 0.5 ("3.5", "12.0"); a count, a
// percentage or a T-score as plain digits. The numbers of the JSON and CSV outputs.
void AppendScore(std::string& out, double value);
void AppendInteger(std::string& out, unsigned value);

// Appends text as a JSON string with its quotes: '"', '\\' and the control characters (U+0000 to U+001F,
// U+007F to U+009F) escaped, any malformed UTF-8 sequence replaced by U+FFFD, so the result is always valid
// JSON and no control character reaches a terminal.
void AppendJsonString(std::string& out, std::string_view utf8);

// The text as well-formed UTF-8: each byte that does not begin a well-formed sequence becomes U+FFFD, as in
// AppendJsonString.
std::string ValidUtf8(std::string_view text);
// ValidUtf8 with each control character (U+0000 to U+001F, U+007F to U+009F) replaced by "?": a text fit
// for a terminal, such as a file name in a message.
std::string PrintableUtf8(std::string_view text);

// Escapes U+007F to U+009F in JSON text that a JSON library wrote (it escapes only U+0000 to U+001F); these
// code points can stand only inside strings, so the text stays the same JSON.
void EscapeC1Controls(std::string& json);

// The Hungarian text (UTF-8) of a failed system call's errno value or of a file error's reason, as the
// program words them, in lower case to follow a file name: "a fájl vagy a mappa nem található".
std::string SystemReason(int error);
std::string SystemReason(platform::FileError::Reason reason);
std::string SystemReason(const platform::FileError& error);

// Reads whole host files into one buffer that is reused from file to file. Only a regular file is read:
// a folder, a named pipe, a device or a socket is refused without being read (and a pipe without being
// opened), so nothing blocks and nothing reads without end.
class FileReader {
public:
    // Generous limits: an examination file of 24 long answers is a few tens of kilobytes, a key file 25
    // short lines.
    static constexpr std::size_t kExaminationLimit = std::size_t(1) << 20;
    static constexpr std::size_t kKeyLimit = std::size_t(64) << 10;

    // The empty text with the file's bytes, valid until the next call; otherwise the reason of the failure
    // (SystemReason): "a fájl vagy a mappa nem található", "nem közönséges fájl (…)" or "nagyobb 1 MiB-nál".
    std::string Read(const char* path, std::size_t limit, std::string_view& bytes);

private:
    void Grow(std::size_t capacity, std::size_t keep);

    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
};

}  // namespace fkt::cli
