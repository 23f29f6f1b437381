// fktscore: scores examination files in a batch, one output line a file (usage in kHelp).

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/agree.h"
#include "cli/explain.h"
#include "cli/research.h"
#include "cli/score_file.h"
#include "cli/summary.h"
#include "marking/exam_file.h"
#include "marking/gcr.h"
#include "model/mark_code.h"
#include "model/paths.h"
#include "platform/drive.h"
#include "platform/text_file.h"

namespace {

constexpr int kFileFailed = 1, kUsageOrKey = 2, kOutputFailed = 3;

constexpr std::string_view kUsage =
    "usage: fktscore [--key FILE] [--json] FILE...\n"
    "       fktscore --explain [--key FILE] [--json] FILE...\n"
    "       fktscore --agree [--key FILE] [--json] FIRST SECOND\n"
    "       fktscore --csv [--pseudonymise KEYFILE] [--key FILE] FILE...\n"
    "       fktscore --summary [--key FILE] [--json] FILE...\n"
    "       fktscore --new-key KEYFILE\n"
    "Try 'fktscore --help' for more information.\n";

constexpr std::string_view kHelp = R"(usage: fktscore [--key FILE] [--json] FILE...
       fktscore --explain [--key FILE] [--json] FILE...
       fktscore --agree [--key FILE] [--json] FIRST SECOND
       fktscore --csv [--pseudonymise KEYFILE] [--key FILE] FILE...
       fktscore --summary [--key FILE] [--json] FILE...
       fktscore --new-key KEYFILE

Scores FKT examination files (.fkt) as the program does after opening one: the
marks of the 24 pictures and the sex line are read from each file, the group
conformity rating (GCR) is computed against the key, the factor profile is
counted and the 18 T-scores are taken from the men's or the women's norms by
the sex. The answers and the other personal data enter no figure.

Each FILE is a host path, read as it is; the files are scored in argument order.
Only a regular file of at most 1 MiB is read (a key file: at most 64 KiB); a
folder, a named pipe, a device or a larger file is refused with a message.

Options:
  --key FILE  the GCR key file, a host path. Default: magyar.gcr of the drive,
              DRIVE/kelmar/fkt/magyar.gcr, where DRIVE is $FKT_DRIVE_C, else
              $XDG_DATA_HOME/fkt/drive_c, else ~/.local/share/fkt/drive_c.
              Given twice, the last one counts. A key that cannot be read, is
              empty or names none of the eleven codes is an error.
  --json      JSON instead of the spreadsheet line or the Hungarian text
  --explain   for each FILE, where every figure comes from (below)
  --agree     compare two markings of one examination, FIRST and SECOND
  --csv       one CSV table of all FILEs for research tools (below)
  --pseudonymise KEYFILE
              with --csv: the subject's code and name replaced by a keyed
              hash, the file name left out, the birth date cut to its year
  --summary   the group's figures (below)
  --new-key KEYFILE
              make a new key file for --pseudonymise (0600, never over an
              existing file)
  --help      this text, whatever else is on the command line
  --          every later argument is a FILE, even one that begins with "-"

Default output, one line a file, exactly the line of the program's spreadsheet
export: the name, then T_EV T_NE T_KE T_IV T_NI T_KI T_MV T_NM T_KM T_EE T_II
T_EE_II T_EXP T_INP T_IMP T_OD T_ED T_NP and the GCR T-score, each followed by
";", and CR LF. The GCR field is empty when the GCR total has no T-score
(totals above 18). In the name, a control character is written as "?", and a
field that begins with "=", "+", "-" or "@" gets a leading "'", so that a
spreadsheet shows it as text.

JSON output (--json): one object a line, UTF-8, LF line ends, these fields in
this order:
  file         the FILE argument as given
  code         the subject's code from the file name: the part between the
               last "/" or "\" and the last point, a-z upper-cased
               (/x/kov12.fkt gives KOV12; empty without a point)
  name         the subject's name (line 1 of the file)
  sex          "male" when the sex line begins with "1", otherwise "female"
  AnswerCount  the number of marked pictures (1 when none is marked)
  Raw_EV Raw_IV Raw_MV Raw_NE Raw_NI Raw_NM Raw_EE Raw_II Raw_KE Raw_KI Raw_KM
               raw scores of the codes (Raw_NE includes EE, Raw_NI includes
               II), numbers with one decimal such as 3.5 or 12.0
  Sum_OD Sum_ED Sum_NP Sum_E Sum_I Sum_M
               column and row sums of the profile, numbers in the same form
  Pct_OD Pct_ED Pct_NP Pct_E Pct_I Pct_M Pct_EE Pct_II Pct_EE_II
               percentages of AnswerCount, integers
  T_OD T_ED T_NP T_EXP T_INP T_IMP T_EE T_II T_EE_II
  T_EV T_NE T_KE T_IV T_NI T_KI T_MV T_NM T_KM
               the 18 T-scores, integers
  GcrPoints    the GCR points of pictures 1 to 24: an array of 24 strings,
               each "0.0", "0.5" or "1"
  GcrTotal     their sum, a number with one decimal
  GcrTScore    the GCR T-score, an integer, or null when the total has none

--explain: for each FILE, in Hungarian (UTF-8): each of the 11 codes with the
pictures that gave it its raw score and how much (1, or 1/2 on a picture with
two marks), the parenthesised marks (which count for nothing), the sums, the
percentages with their rounding, for each of the 18 figures the norm table,
its column and row, the T-score, band word and qualifier, and the GCR points
of the 24 pictures against the key, the total and its T-score. With --json one
object a line: file, code, name, sex, AnswerCount as above; "codes": for each
code {"pictures": [{"picture": N, "weight": 1 or 0.5}, ...]}; "parenthesised";
"sums"; "percentages"; "figures": 18 objects {"figure", "value" (raw score or
percentage), "table" ("male"/"female"), "row", "T", "band", "qualifier"} in
the order of the spreadsheet line; "gcr": the 24 pictures' key, marks,
matches and points, "total", "table", "row" and "T" (null above 18).

--agree FIRST SECOND: two markings of the same answers (a trainee and a
reference, or two examiners). Refused when the answers or the sexes of the two
files differ. A picture's code set is the codes its three factor columns give
the profile; the parenthesised mark is shown but not compared. Reported: per
picture both code sets and whether they are equal; PictureAgreement, the share
of the 24 pictures with equal sets; Kappa, Cohen's kappa over the 264 presence
decisions (picture x code), null when the expected agreement is 1; per code
the pictures each marking gave it and how many both did; the 18 T-scores and
the GCR T-score of both and their differences (second - first). Hungarian
text (UTF-8), or one JSON object with --json.

--csv: RFC 4180, UTF-8, comma-separated, CR LF; a header row, then one row a
file: file, code, name, sex, birth_date, examination_date, examiner,
schooling, MarkedPictures, the 11 raw scores, the 6 sums, the 9 percentages,
the 18 T-scores and GcrTotal, GcrTScore, named and written as in the JSON
output (a T-score field is empty when no picture is marked, GcrTScore when the
total has none). A text field has no control character ("?" instead) and gets
a leading "'" when it begins with "=", "+", "-" or "@", as in the program's
export; a field is quoted when it holds a comma, a quote or a line break or
begins or ends with a space. With --pseudonymise: code and name both hold the
subject's pseudonym, 32 hex digits of BLAKE2b keyed with the key file over the
code and the name, each in lower case with runs of blanks as one space (the
same subject gives the same pseudonym under one key, an unrelated one under
another); file is empty; only the year (the first four-digit number) stays of
the birth date.

--summary: the number of files by sex; for the 18 T-scores and the GCR
T-score over the files with at least one marked picture: n, mean, sample
standard deviation (n - 1), median, minimum, maximum and the share of each
band (alacsony, norm., emelkedett, magas); the mean raw score of each code.
Hungarian text (UTF-8), or one JSON object with --json.

Encodings: examination files and key files are code page 1250. The default
output is code page 1250 (the name's bytes as the file holds them, but for
the two rules above). JSON and the --explain and --agree texts are UTF-8: the
name and the code converted from code page 1250, the file argument taken as
UTF-8, a malformed byte in it becoming U+FFFD; JSON escapes every control
character, the texts show it as "?".

A FILE that cannot be read, or that is not what the program writes (the
program refuses such a file as damaged), is named on standard error and gets
no output; the other files are still scored. Messages are in English and show
file names as given, with any control character as "?".

Exit status:
  0  every file was scored (--agree: the two markings were compared)
  1  at least one file could not be read or was damaged, the others were
     scored; with --agree, also when the two files hold different answers or
     sexes (nothing is compared)
  2  usage error (no FILE, an unknown option, --key without a file, --explain
     with --agree, --agree without exactly two files), or the GCR key could
     not be read, is empty or names no code; then no file is scored
  3  standard output could not be written
)";

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Standard output gathered in one large buffer and written in few calls.
class Output {
public:
    static constexpr std::size_t kFlushAt = std::size_t(1) << 20;

    Output() { buffer_.reserve(kFlushAt + 4096); }
    std::string& buffer() { return buffer_; }
    bool ok() const { return error_ == 0; }
    int error() const { return error_; }

    void FlushWhenFull() {
        if (buffer_.size() >= kFlushAt) Flush();
    }
    void Flush() {
        if (ok() && !WriteAll(STDOUT_FILENO, buffer_)) error_ = errno;
        buffer_.clear();
    }

private:
    std::string buffer_;
    int error_ = 0;
};

// Output gathered so far goes first, so that a terminal shows the message after the lines before it.
void Complain(Output& out, std::string_view message) {
    out.Flush();
    std::string line = "fktscore: ";
    line += message;
    line += '\n';
    WriteAll(STDERR_FILENO, line);
}

enum class Mode { Score, Explain, Agree, Csv, Summary, NewKey };

struct Options {
    Mode mode = Mode::Score;
    bool json = false;
    bool help = false;
    std::optional<std::string> key;
    std::optional<std::string> pseudonymiseKey, newKey;
    std::vector<std::string> files;
    std::string error;  // empty when the arguments are usable
};

Options ParseArguments(int argc, char** argv) {
    Options o;
    // --help wins over everything before "--", even over arguments that would be errors.
    for (int i = 1; i < argc && std::string_view(argv[i]) != "--"; ++i)
        if (std::string_view(argv[i]) == "--help") {
            o.help = true;
            return o;
        }

    CLI::App app;
    app.set_help_flag();
    bool explain = false, agree = false;
    std::string key;
    app.add_flag("--json", o.json);
    CLI::Option* explainFlag = app.add_flag("--explain", explain);
    bool csv = false, summary = false;
    std::string pseudonymise, newKey;
    CLI::Option* agreeFlag = app.add_flag("--agree", agree)->excludes(explainFlag);
    CLI::Option* csvFlag = app.add_flag("--csv", csv)->excludes(explainFlag, agreeFlag);
    app.add_flag("--summary", summary)->excludes(explainFlag, agreeFlag, csvFlag);
    CLI::Option* pseudonymiseOption = app.add_option("--pseudonymise", pseudonymise)->type_name("KEYFILE");
    CLI::Option* newKeyOption = app.add_option("--new-key", newKey)->type_name("KEYFILE");
    CLI::Option* keyOption = app.add_option("--key", key)
                                 ->type_name("FILE")
                                 ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("FILE", o.files);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        o.error = e.what();
        return o;
    }
    if (keyOption->count() != 0) o.key = key;
    if (pseudonymiseOption->count() != 0) o.pseudonymiseKey = pseudonymise;
    if (newKeyOption->count() != 0) o.newKey = newKey;
    o.mode = agree      ? Mode::Agree
             : explain  ? Mode::Explain
             : csv      ? Mode::Csv
             : summary  ? Mode::Summary
             : o.newKey ? Mode::NewKey
                        : Mode::Score;
    if (o.newKey &&
        (agree || explain || csv || summary || o.json || o.key || o.pseudonymiseKey || !o.files.empty()))
        o.error = "--new-key takes its KEYFILE and nothing else";
    else if (o.mode == Mode::NewKey)
        return o;
    else if (o.pseudonymiseKey && !csv)
        o.error = "--pseudonymise goes with --csv";
    else if (csv && o.json)
        o.error = "--csv and --json are two outputs: choose one";
    else if (o.files.empty())
        o.error = "no examination file given";
    else if (o.mode == Mode::Agree && o.files.size() != 2)
        o.error = "--agree compares exactly two files, FIRST and SECOND";
    return o;
}

std::string DefaultKeyPath() {
    const fkt::platform::Drive drive(fkt::platform::Drive::defaultRoot());
    return drive.hostPath(fkt::paths::GcrKeyFile).string();
}

// The key, or the reason it cannot be used: read as the program reads it, but refused when it is empty or
// gives no picture any of the eleven codes, since every GCR figure would then silently be 0.
std::optional<fkt::GcrKeys> ReadKey(fkt::cli::FileReader& reader, const std::string& path, Output& out) {
    std::string_view bytes;
    const std::string shown = fkt::cli::PrintableUtf8(path);
    if (const std::string reason = reader.Read(path.c_str(), fkt::cli::FileReader::kKeyLimit, bytes);
        !reason.empty()) {
        Complain(out, "cannot read the GCR key " + shown + ": " + reason);
        return std::nullopt;
    }
    const fkt::GcrKeys keys = fkt::ParseGcrKeys(fkt::platform::splitLines(bytes));
    const bool usable = std::any_of(keys.begin(), keys.end(), [](const fkt::GcrKey& k) {
        return fkt::IsMarkCode(k.first) || fkt::IsMarkCode(k.second);
    });
    if (!usable) {
        Complain(out,
                 "the GCR key " + shown +
                     (bytes.empty() ? " is empty"
                                    : " holds no key: none of its lines 2 to 25 names one of the codes"));
        return std::nullopt;
    }
    return keys;
}

// Reads and scores one file; false, with its message given, when it cannot be scored. With answers, the
// whole file is read into it as well.
bool ScoreFile(fkt::cli::FileReader& reader, fkt::cli::Scorer& scorer, const std::string& file, Output& out,
               fkt::Answers* answers = nullptr, std::string_view* fileBytes = nullptr) {
    std::string_view bytes;
    const std::string reason = reader.Read(file.c_str(), fkt::cli::FileReader::kExaminationLimit, bytes);
    if (!reason.empty()) {
        Complain(out, fkt::cli::PrintableUtf8(file) + ": " + reason);
        return false;
    }
    if (!scorer.Score(bytes)) {
        Complain(out, fkt::cli::PrintableUtf8(file) + ": damaged examination file: line " +
                          std::to_string(scorer.fault().line) + " is not what the program writes there");
        return false;
    }
    if (answers) *answers = std::move(fkt::ParseExaminationFile(bytes)->answers);  // read whole just above
    if (fileBytes) *fileBytes = bytes;
    return true;
}

// --agree: both files scored, then compared when they are two markings of one examination.
int Agree(const Options& options, fkt::cli::FileReader& reader, fkt::cli::Scorer& scorer, Output& out) {
    std::array<fkt::cli::ScoredFile, 2> files;
    bool scored = true;
    for (std::size_t i = 0; i < files.size(); ++i) {
        files[i].file = options.files[i];
        if (!ScoreFile(reader, scorer, files[i].file, out, &files[i].answers)) {
            scored = false;
            continue;
        }
        files[i].score = scorer.score();
        files[i].grid = scorer.grid();
    }
    if (!scored) return kFileFailed;
    const std::string both =
        fkt::cli::PrintableUtf8(files[0].file) + " and " + fkt::cli::PrintableUtf8(files[1].file);
    if (const std::optional<int> picture =
            fkt::cli::FirstDifferentAnswer(files[0].answers, files[1].answers)) {
        Complain(out, both + " hold different answers (picture " + std::to_string(*picture) +
                          "): they are not two markings of one examination");
        return kFileFailed;
    }
    if (files[0].score.sex != files[1].score.sex) {
        Complain(out, both + " give the subject different sexes: their T-scores come from different norms");
        return kFileFailed;
    }
    if (options.json)
        fkt::cli::AppendAgreeJson(out.buffer(), files[0], files[1]);
    else
        fkt::cli::AppendAgreeText(out.buffer(), files[0], files[1]);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = ParseArguments(argc, argv);
    Output out;
    if (options.help) {
        out.buffer() += kHelp;
        out.Flush();
        return out.ok() ? 0 : kOutputFailed;
    }
    if (!options.error.empty()) {
        Complain(out, fkt::cli::PrintableUtf8(options.error));  // it may quote an argument
        WriteAll(STDERR_FILENO, kUsage);
        return kUsageOrKey;
    }

    if (options.mode == Mode::NewKey) {
        const std::string why = fkt::cli::MakeKeyFile(options.newKey->c_str());
        if (why.empty()) return 0;
        Complain(out, "cannot make the key file " + fkt::cli::PrintableUtf8(*options.newKey) + ": " + why);
        return kFileFailed;
    }
    std::optional<fkt::cli::PseudonymKey> pseudonymKey;
    if (options.pseudonymiseKey) {
        std::string why;
        pseudonymKey = fkt::cli::ReadKeyFile(options.pseudonymiseKey->c_str(), why);
        if (!pseudonymKey) {
            Complain(out, "cannot read the key file " + fkt::cli::PrintableUtf8(*options.pseudonymiseKey) +
                              ": " + why);
            return kUsageOrKey;
        }
    }

    fkt::cli::FileReader reader;
    std::string keyPath;
    try {
        keyPath = options.key ? *options.key : DefaultKeyPath();
    } catch (const std::exception& e) {
        Complain(out, std::string("cannot locate the default GCR key: ") + e.what());
        return kUsageOrKey;
    }
    const std::optional<fkt::GcrKeys> keys = ReadKey(reader, keyPath, out);
    if (!keys) return kUsageOrKey;

    fkt::cli::Scorer scorer(*keys);
    int status = 0;
    fkt::cli::Summary summary;
    if (options.mode == Mode::Csv) out.buffer() += fkt::cli::CsvHeader();
    if (options.mode == Mode::Agree) {
        status = Agree(options, reader, scorer, out);
    } else {
        for (const std::string& file : options.files) {
            std::string_view bytes;
            if (!ScoreFile(reader, scorer, file, out, nullptr, &bytes))
                status = kFileFailed;
            else if (options.mode == Mode::Csv)
                fkt::cli::AppendCsvRow(out.buffer(), file, bytes, scorer,
                                       pseudonymKey ? &*pseudonymKey : nullptr);
            else if (options.mode == Mode::Summary)
                summary.Add(scorer);
            else if (options.mode == Mode::Explain && options.json)
                fkt::cli::AppendExplainJson(out.buffer(), file, scorer);
            else if (options.mode == Mode::Explain)
                fkt::cli::AppendExplainText(out.buffer(), file, scorer);
            else if (options.json)
                fkt::cli::AppendJsonLine(out.buffer(), file, scorer.score());
            else
                fkt::cli::AppendExportLine(out.buffer(), scorer.score());
            out.FlushWhenFull();
            if (!out.ok()) break;
        }
        if (options.mode == Mode::Summary && options.json)
            summary.AppendJson(out.buffer());
        else if (options.mode == Mode::Summary)
            summary.AppendText(out.buffer());
    }
    out.Flush();
    if (!out.ok()) {
        const std::string reason = std::strerror(out.error());
        Complain(out, "cannot write standard output: " + reason);
        return kOutputFailed;
    }
    return status;
}
