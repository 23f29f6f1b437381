// fktscore: scores examination files in a batch, one output line a file (usage in kHelp).

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/agree.h"
#include "cli/agree_summary.h"
#include "cli/batch.h"
#include "cli/explain.h"
#include "cli/research.h"
#include "cli/sav.h"
#include "cli/score_file.h"
#include "cli/summary.h"
#include "marking/exam_file.h"
#include "marking/gcr.h"
#include "model/mark_code.h"
#include "model/paths.h"
#include "platform/cp1250.h"
#include "platform/drive.h"
#include "platform/install_tree.h"
#include "platform/text_file.h"

namespace {

// The exit statuses besides 0. When several apply, the later stage wins: main replaces kFileFailed
// with kOutputFailed when the .sav file or standard output cannot be written, while kUsageOrKey is
// returned before any examination file is read.
constexpr int kFileFailed = 1, kUsageOrKey = 2, kOutputFailed = 3;

// Goes to standard error after the message about bad arguments. The synopsis stands here and again
// at the top of kHelp, so a new or changed option has to be entered in both.
constexpr std::string_view kUsage =
    "usage: fktscore [--key FILE] [--json] [--verbose] [-j N] FILE...\n"
    "       fktscore --explain [--key FILE] [--json] [--verbose] [-j N] FILE...\n"
    "       fktscore --agree [--key FILE] [--json] [--verbose] FIRST SECOND\n"
    "       fktscore --agree-summary [--key FILE] [--json] [--verbose] REFERENCE_DIR TRAINEE_DIR\n"
    "       fktscore --csv [PSEUDONYMISE] [--key FILE] [--verbose] [-j N] FILE...\n"
    "       fktscore --sav FILE.sav [PSEUDONYMISE] [--key FILE] [--verbose] [-j N] FILE...\n"
    "       fktscore --summary [--pseudonymise KEYFILE] [--key FILE] [--json] [--verbose] FILE...\n"
    "       fktscore --new-key KEYFILE\n"
    "Try 'fktscore --help' for more information.\n";

// Printed on standard output by --help, with status 0. It is also the written definition of the
// output formats, so a change to a column, field or exit status belongs here too. The raw string
// ends at the first closing parenthesis directly followed by a double quote, so that pair must not
// occur within the text.
constexpr std::string_view kHelp = R"(usage: fktscore [--key FILE] [--json] [--verbose] [-j N] FILE...
       fktscore --explain [--key FILE] [--json] [--verbose] [-j N] FILE...
       fktscore --agree [--key FILE] [--json] [--verbose] FIRST SECOND
       fktscore --agree-summary [--key FILE] [--json] [--verbose] REFERENCE_DIR TRAINEE_DIR
       fktscore --csv [PSEUDONYMISE] [--key FILE] [--verbose] [-j N] FILE...
       fktscore --sav FILE.sav [PSEUDONYMISE] [--key FILE] [--verbose] [-j N] FILE...
       fktscore --summary [--pseudonymise KEYFILE] [--key FILE] [--json] [--verbose] FILE...
       fktscore --new-key KEYFILE
where PSEUDONYMISE is --pseudonymise KEYFILE [--keep-exam-date] [--keep-examiner]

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
              $XDG_DATA_HOME/fkt/drive_c, else ~/.local/share/fkt/drive_c;
              when the drive has none, the key of the installed program
              (share/fkt/drive_c beside its bin folder), which the program
              lays into the drive at its first start. Given twice, the last
              one counts. A key that cannot be read, is empty or names none of
              the eleven codes is an error.
  --json      JSON instead of the spreadsheet line or the Hungarian text
  --verbose   name the GCR key used, and where it comes from, on standard error
  -j N, --jobs N
              read and score on N threads (1 to 1024; default: the number
              of processors this process may use). The output and the
              messages are the same, in the order of the files, whatever
              N is; --agree, --agree-summary and --summary read their
              files one after the other.
  --explain   for each FILE, where every figure comes from (below)
  --agree     compare two markings of one examination, FIRST and SECOND
  --agree-summary
              compare the markings of two folders, paired by code (below)
  --csv       one CSV table of all FILEs for research tools (below)
  --sav FILE.sav
              the same table as an SPSS data file with labels (below)
  --pseudonymise KEYFILE
              with --csv and --sav: the subject's code and name replaced
              by a keyed hash, the file name and the examiner left out,
              the birth date and the examination date cut to their year;
              rows in the order of the pseudonyms. Allowed with --summary,
              which names no subject. The key file must be readable by its
              owner only and not all zeros.
  --keep-exam-date, --keep-examiner
              with --pseudonymise: keep the whole examination date, or the
              examiner
  --summary   the group's figures (below)
  --new-key KEYFILE
              make a new key file for --pseudonymise (0600, never over an
              existing file)
  --help      this text, whatever else is on the command line
  --          every later argument is a FILE, even one that begins with "-"

Default output, one line a file, exactly the line of the program's spreadsheet
export: the name, then T_EV T_NE T_KE T_IV T_NI T_KI T_MV T_NM T_KM T_EE T_II
T_EE_II T_EXP T_INP T_IMP T_OD T_ED T_NP and the GCR T-score, each followed by
";", and CR LF. A file without a single marked picture has no results: its 18
T-scores are 0, as the program writes them. The GCR field is empty when the
GCR total has no T-score (totals above 18). In the name, a control character
is written as "?", a '"' as "'" and a ";" as ",", so that every line has its
20 fields; a name that then begins with "=", "+", "-" or "@" gets a leading
"'", so that a spreadsheet shows it as text.

JSON output (--json): one object a line, UTF-8, LF line ends, these fields in
this order:
  file         the FILE argument as given
  code         the subject's code from the file name: the part between the
               last "/" or "\" and the last point, a-z upper-cased
               (/x/kov12.fkt gives KOV12; empty without a point)
  name         the subject's name (line 1 of the file)
  sex          "male" when the sex line begins with "1", otherwise "female"
  AnswerCount  the number of marked pictures (1 when none is marked)
  MarkedPictures
               the number of marked pictures (0 when none is marked)
  Raw_EV Raw_IV Raw_MV Raw_NE Raw_NI Raw_NM Raw_EE Raw_II Raw_KE Raw_KI Raw_KM
               raw scores of the codes (Raw_NE includes EE, Raw_NI includes
               II), numbers with one decimal such as 3.5 or 12.0
  Sum_OD Sum_ED Sum_NP Sum_E Sum_I Sum_M
               column and row sums of the profile, numbers in the same form
  Pct_OD Pct_ED Pct_NP Pct_E Pct_I Pct_M Pct_EE Pct_II Pct_EE_II
               percentages of AnswerCount, integers
  T_OD T_ED T_NP T_EXP T_INP T_IMP T_EE T_II T_EE_II
  T_EV T_NE T_KE T_IV T_NI T_KI T_MV T_NM T_KM
               the 18 T-scores, integers; null when no picture is marked
  GcrPoints    the GCR points of pictures 1 to 24: an array of 24 strings,
               each "0.0", "0.5" or "1"
  GcrTotal     their sum, a number with one decimal
  GcrTScore    the GCR T-score, an integer, or null when the total has none

A file with fewer than 18 marked pictures (the results need 18) gets its line
all the same, and standard error names it. The name is read as the program's
personal-data form holds it: a tab becomes a space and other control
characters are left out, so the line is the program's export line byte for
byte; standard error says so, as it names lines the reader skipped (between
the mark lines and "[1]", between two answer blocks) and a sex line that
begins with neither "1" nor "2" (read as female).

--explain: for each FILE, in Hungarian (UTF-8): a warning when fewer than 18
pictures are marked, each of the 11 codes with the pictures that gave it its
raw score and how much (1, or 1/2 on a picture with two marks), the
parenthesised marks (which count for nothing), the sums, the percentages with
their rounding, for each of the 18 figures the norm table, its column and row
(saying so when a value beyond the table is read from its last row), the
T-score, band word and qualifier, and the GCR points of the 24 pictures
against the key, the total and its T-score. With --json one object a line:
file, code, name, sex, AnswerCount, MarkedPictures as above; "codes": for
each code {"pictures": [{"picture": N, "weight": 1 or 0.5}, ...]};
"parenthesised"; "sums"; "percentages"; "figures": 18 objects {"figure",
"value" (raw score or percentage), "table" ("male"/"female"), "row", "T",
"band", "qualifier"} in the order of the spreadsheet line, row to qualifier
null when no picture is marked; "gcr": the 24 pictures' key, marks, matches
and points, "total", "table", "row" and "T" (null above 18).

--agree FIRST SECOND: two markings of the same answers (a trainee and a
reference, or two examiners). Refused when the answers or the sexes of the two
files differ. A picture's code set is the codes its three factor columns give
the profile; the parenthesised mark is shown but not compared. Reported: per
picture both code sets and whether they are equal, partly equal (sharing a
code) or not; PictureAgreement, the share of the 24 pictures with equal sets;
PartialPictureAgreement, the mean over the pictures of 1 for equal sets, 1/2
for two non-empty sets that share a code, 0 otherwise; Kappa, Cohen's kappa
over the 264 presence decisions (picture x code), null when neither marking
has a counted mark; KrippendorffAlpha, Krippendorff's alpha of the two
markings as two coders of the 24 pictures with the MASI distance between code
sets (1 - J*M: J the Jaccard index, M 1 for equal sets, 2/3 when one holds the
other, 1/3 when they share a code otherwise, 0 when they share none), null
when the expected disagreement is 0; per code the pictures each marking gave
it and how many both did; the 18 T-scores and the GCR T-score of both and
their differences (second - first); a marking without a counted mark has no
results: its 18 T-scores are null ("–") and have no difference. "codes" also
gives each code's Kappa over its 24 presence decisions (null when both
markings say the same on every picture). Hungarian text (UTF-8), or one JSON
object with --json.

--agree-summary REFERENCE_DIR TRAINEE_DIR: the .fkt files directly in the two
folders, paired by code, each pair compared as --agree compares two files (the
reference as FIRST). One row a pair, in the order of the codes: the code,
AgreeingPictures, PictureAgreement, PartialPictureAgreement, Kappa and
KrippendorffAlpha; then their means over the pairs (Kappa and the alpha over
the pairs that have one), and each code's counts and Kappa over all the
pairs' pictures together. A file without a partner of its code, two files of
one code in one folder, and a pair that is not two markings of one
examination are named on standard error and left out. Hungarian text, or one
JSON object with --json: "reference", "trainee", "pairs", "means", "codes".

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
another); file and examiner are empty; only the year (the first four-digit
number) stays of the birth date and of the examination date (unless
--keep-exam-date, --keep-examiner); the rows are in the order of the
pseudonyms.

--sav FILE.sav: the rows of --csv as the cases of an SPSS data file (UTF-8),
written through the ReadStat library, whole or not at all; the variables are
named as the CSV's columns, each with a Hungarian label, and measured as
scale (figures, dates) or nominal (texts, sex; sex 1 "férfi", 2 "nő"). The
dates are SPSS dates (DATE11), system-missing when the text is no date;
pseudonymised, years. After GcrTScore, Band_OD ... Band_KM and Band_GCR give
each T-score's band, ordinal: 1 alacsony, 2 norm., 3 emelkedett, 4 magas, 5
above 100. A T-score that is undefined (no marked picture; a GCR total above
18) is 999 and its band 9, both declared missing and labelled with the
reason.

--summary: the files by sex and those left out: without a mark, with fewer
than 18 marked pictures (the program gives no results for them) and files
that cannot be read. Over the others, for the whole group and for each sex:
for the 18 T-scores and the GCR T-score n, mean, sample standard deviation
(n - 1), median, quartiles (linear between the sorted values), minimum,
maximum and the share of each band (alacsony, norm., emelkedett, magas), of
T-scores above 100 and of GCR totals above 18 (no T-score), which add up to
100 %; the same statistics of the raw scores, the raw GCR total and the
percentages. Hungarian text (UTF-8), or one JSON object with --json.

Encodings: examination files and key files are code page 1250. The default
output is code page 1250 (the name's bytes as the file holds them, but for
the two rules above). JSON and the --explain and --agree texts are UTF-8: the
name and the code converted from code page 1250, the file argument taken as
UTF-8, a malformed byte in it becoming U+FFFD; JSON escapes every control
character, the texts show it as "?".

A FILE that cannot be read, or that is damaged (the program refuses it: fewer
than 30 lines, a mark line without its three commas and its semicolon, an
answer block missing or out of order), is named on standard error and gets no
output; the other files are still scored. A file whose marks mark entry never
writes (a code of another column, three codes in a cell, more than two marks
on a picture) is read and scored as the program reads it, and standard error
names its pictures. Messages are in Hungarian (UTF-8) and show file names as
given, with any control character as "?".

Exit status:
  0  every file was scored (--agree: the two markings were compared;
     --agree-summary: every file was paired and compared)
  1  at least one file could not be read or was damaged, the others were
     scored; with --agree, also when the two files hold different answers or
     sexes (nothing is compared); with --agree-summary, also a folder that
     cannot be read, a file left out or no pair at all
  2  usage error (no FILE, an unknown option, --key without a file, two of
     --explain, --agree and --agree-summary, --agree or --agree-summary
     without exactly two arguments), or the GCR key could not be read, is
     empty or names no code, or the key file of --pseudonymise cannot be
     used; then no file is scored
  3  standard output, or the file of --sav, could not be written
)";

// Writes all the bytes or returns false with errno still holding the reason, which Output::Flush
// stores. On false, a first part of the bytes may already be written. Empty input returns true
// without a system call.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            // A signal came before anything was written, so the same bytes are simply tried again;
            // without this a harmless signal would count as a failed output.
            if (errno == EINTR) continue;
            return false;
        }
        // write may take fewer bytes than it was given, as a pipe often does. Of 10000 bytes with
        // 4096 taken, the next round starts at byte 4096 with 5904 left.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Standard output gathered in one large buffer and written in few calls.
class Output {
public:
    // 1 MiB, 1,048,576 bytes. It is a mark and not a cap: the buffer is tested after a file's
    // output has been added, so it can run past it.
    static constexpr std::size_t kFlushAt = std::size_t(1) << 20;

    // The 4096 bytes of slack let the append that crosses the mark usually fit without a
    // reallocation. With 1,048,500 bytes held, a line of 200 gives 1,048,700, which is over
    // kFlushAt but within the 1,052,672 reserved.
    Output() { buffer_.reserve(kFlushAt + 4096); }
    // Callers append here directly. Nothing is written when the object is destroyed, so whatever
    // is appended last needs a Flush, which main does once before it returns its status.
    std::string& buffer() { return buffer_; }
    bool ok() const { return error_ == 0; }
    int error() const { return error_; }

    // Called after each file of a batch, so that a long run holds about 1 MiB of output and not
    // all of it, while short lines still share one write.
    void FlushWhenFull() {
        if (buffer_.size() >= kFlushAt) Flush();
    }
    void Flush() {
        // After the first failure nothing more is written and error_ keeps that first errno, so
        // main can name the cause at the end. errno is read straight after WriteAll, before
        // another call could change it.
        if (ok() && !WriteAll(STDOUT_FILENO, buffer_)) error_ = errno;
        // Emptied even when the write failed; otherwise a run with a broken output would go on
        // gathering text in memory.
        buffer_.clear();
    }

private:
    std::string buffer_;
    // 0 as long as every write succeeded, else the errno of the first one that failed. It is never
    // set back.
    int error_ = 0;
};

// Adds a message line for standard error to messages.
void Note(std::string& messages, std::string_view message) {
    // Only gathers the line and writes nothing, so that a job on another thread can use it on its
    // own FileResult; ScoreBatch passes the gathered lines to Tell in the order of the files.
    messages += "fktscore: ";
    messages += message;
    messages += '\n';
}

// Writes message lines to standard error. Output gathered so far goes first, so that a terminal shows them
// after the lines before them.
void Tell(Output& out, std::string_view messages) {
    // Returning before the flush matters for speed: a file without messages must not force out the
    // buffer, or each file would cost a write of its own.
    if (messages.empty()) return;
    out.Flush();
    // The result is ignored on purpose of the exit status: a closed standard error loses the
    // messages but does not change what main returns.
    WriteAll(STDERR_FILENO, messages);
}

// Note and Tell in one step, for code that runs outside the batch jobs and wants its line out at
// once. It carries notices as well as errors (--verbose uses it) and does not touch the exit
// status; the caller sets that itself.
void Complain(Output& out, std::string_view message) {
    std::string line;
    Note(line, message);
    Tell(out, line);
}

// What one run does. Score, Explain, Csv, Sav and Summary go through ScoreBatch, Agree and
// AgreeSummary have functions of their own, and NewKey ends in main before a GCR key is looked
// for.
enum class Mode { Score, Explain, Agree, AgreeSummary, Csv, Sav, Summary, NewKey };

// The command line as ParseArguments understood it. Read help first, then error, and the rest only
// when neither is set: with help set, the other members still have their defaults, and with an
// error they may be partly filled.
struct Options {
    Mode mode = Mode::Score;
    bool json = false;
    bool verbose = false;
    bool help = false;
    bool keepExamDate = false, keepExaminer = false;
    // The default is used only when -j is absent; a value given with -j must lie in 1 to 1024 or
    // parsing fails.
    unsigned jobs = fkt::cli::ProcessorCount();
    // Empty when --key was not given, which sends ChooseKey to the drive and then to the installed
    // program.
    std::optional<std::string> key;
    // Each is set only if its option was on the command line. pseudonymiseKey and newKey are paths
    // of pseudonymisation key files, not of the GCR key in key.
    std::optional<std::string> pseudonymiseKey, newKey, sav;
    // In the order of the command line, which is also the order of output and messages. For
    // --agree the two entries are first and second, for --agree-summary the reference folder and
    // the trainee folder.
    std::vector<std::string> files;
    std::string error;  // empty when the arguments are usable
};

// Reads the arguments in four steps: look for --help, set the FILE arguments aside, let CLI11
// parse the remaining options, then derive the mode and check the combinations CLI11 was not told
// about. It prints nothing and does not exit; a problem is returned in error, and main reports it
// with status 2.
Options ParseArguments(int argc, char** argv) {
    Options o;
    // --help wins over everything before "--", even over arguments that would be errors.
    for (int i = 1; i < argc && std::string_view(argv[i]) != "--"; ++i)
        if (std::string_view(argv[i]) == "--help") {
            // The scan does not know which arguments are values, so "--key --help" shows the help
            // as well.
            o.help = true;
            return o;
        }

    CLI::App app;
    // Called without a name, this removes CLI11's built-in help flag. --help is handled above, and
    // -h thereby becomes an unknown option.
    app.set_help_flag();
    bool explain = false, agree = false, summary = false;
    std::string key;
    app.add_flag("--json", o.json);
    app.add_flag("--verbose", o.verbose);
    CLI::Option* explainFlag = app.add_flag("--explain", explain);
    // An exclusion in CLI11 works in both directions, so each pair of modes is declared once, at
    // the later of the two. A new mode has to exclude all the earlier ones, otherwise the choice
    // of o.mode below would silently prefer one of the two.
    CLI::Option* agreeFlag = app.add_flag("--agree", agree)->excludes(explainFlag);
    CLI::Option* agreeSummaryFlag =
        app.add_flag("--agree-summary", summary)->excludes(explainFlag)->excludes(agreeFlag);
    bool csv = false, groupSummary = false;
    std::string pseudonymise, newKey, sav;
    CLI::Option* csvFlag = app.add_flag("--csv", csv)->excludes(explainFlag, agreeFlag, agreeSummaryFlag);
    CLI::Option* savOption = app.add_option("--sav", sav)
                                 ->type_name("FILE.sav")
                                 ->excludes(explainFlag, agreeFlag, agreeSummaryFlag, csvFlag);
    app.add_flag("--summary", groupSummary)
        ->excludes(explainFlag, agreeFlag, agreeSummaryFlag, csvFlag, savOption);
    CLI::Option* pseudonymiseOption = app.add_option("--pseudonymise", pseudonymise)->type_name("KEYFILE");
    CLI::Option* keepExamDate = app.add_flag("--keep-exam-date", o.keepExamDate);
    CLI::Option* keepExaminer = app.add_flag("--keep-examiner", o.keepExaminer);
    CLI::Option* newKeyOption = app.add_option("--new-key", newKey)->type_name("KEYFILE");
    // CLI11 by default refuses a one-value option that is given twice; TakeLast lets a later --key
    // replace an earlier one, so a script can append its own.
    CLI::Option* keyOption = app.add_option("--key", key)
                                 ->type_name("FILE")
                                 ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("-j,--jobs", o.jobs)->type_name("N")->check(CLI::Range(1u, 1024u));
    app.add_option("FILE", o.files);
    // The FILE arguments are taken here and only the options go to CLI11, which would spend about 3 µs on
    // each argument (0.3 s before the first of 100,000 files is read): every argument that does not begin
    // with "-", unless it is the value of an option that takes one, and every argument after "--".
    std::vector<std::string> takesValue;
    // Collects the spellings of the options that need a value, from the declarations above, so
    // that a new option is recognised without a second list. Flags have a minimum of 0 values and
    // FILE is positional; both are skipped. CLI11 holds the names without dashes, hence the
    // prefixes: "key" becomes "--key", "j" becomes "-j".
    for (const CLI::Option* option : app.get_options()) {
        if (option->get_positional() || option->get_expected_min() == 0) continue;
        for (const std::string& name : option->get_lnames()) takesValue.push_back("--" + name);
        for (const std::string& name : option->get_snames()) takesValue.push_back("-" + name);
    }
    // CLI11 takes the first element as the program's name, so argv[0] has to lead the shortened
    // list as it does the full one.
    std::vector<const char*> options{argv[0]};
    std::vector<std::string> files;
    files.reserve(std::size_t(argc));
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--") {
            files.insert(files.end(), argv + i + 1, argv + argc);
            break;
        }
        // The empty argument and a lone "-" are files too. The size is tested first, so front() is
        // not called on an empty view.
        if (a.size() < 2 || a.front() != '-') {
            files.emplace_back(a);
            continue;
        }
        options.push_back(argv[i]);
        // The value must travel with its option. In "--key k.gcr a.fkt" both "--key" and "k.gcr"
        // go to CLI11 and a.fkt is a file; in "--json a.fkt" the flag is not in takesValue, so
        // a.fkt is a file. "--key=k.gcr" and "-j4" match no entry, and the argument after them is
        // judged on its own. An option at the very end goes alone, and CLI11 reports the missing
        // value.
        if (std::find(takesValue.begin(), takesValue.end(), a) != takesValue.end() && i + 1 < argc)
            options.push_back(argv[++i]);
    }
    try {
        // Unknown options, missing or malformed values and excluded pairs end up in the catch
        // below as a ParseError. Its text can quote an argument, so main makes it printable before
        // showing it.
        app.parse(int(options.size()), options.data());
    } catch (const CLI::ParseError& e) {
        o.error = std::string("hibás parancssor (") + e.what() + ")";
        return o;
    }
    // CLI11 has a FILE option of its own, so anything it put there is kept, after the files
    // gathered above.
    files.insert(files.end(), std::make_move_iterator(o.files.begin()),
                 std::make_move_iterator(o.files.end()));
    o.files = std::move(files);
    // count() tells an option that was given from one that was left out whatever its value is,
    // which the plain string could not.
    if (keyOption->count() != 0) o.key = key;
    if (pseudonymiseOption->count() != 0) o.pseudonymiseKey = pseudonymise;
    if (newKeyOption->count() != 0) o.newKey = newKey;
    if (savOption->count() != 0) o.sav = sav;
    // The explicit modes exclude each other by now, so the order of the tests matters only for
    // --new-key. It comes last: beside another mode the other one is chosen, and the check below
    // turns the pair into an error.
    o.mode = summary        ? Mode::AgreeSummary
             : agree        ? Mode::Agree
             : explain      ? Mode::Explain
             : csv          ? Mode::Csv
             : o.sav        ? Mode::Sav
             : groupSummary ? Mode::Summary
             : o.newKey     ? Mode::NewKey
                            : Mode::Score;
    // The first matching case gives the message, so the order counts. --new-key is settled first
    // because it needs no FILE and would otherwise fail the test for an empty file list. That test
    // in turn precedes the two counts, so that --agree without arguments is told that no file was
    // given.
    if (o.newKey && (agree || summary || explain || csv || o.sav || groupSummary || o.json || o.key ||
                     o.pseudonymiseKey || !o.files.empty()))
        o.error = "a --new-key mellett csak a kulcsfájl neve állhat";
    else if (o.mode == Mode::NewKey)
        return o;
    else if (o.pseudonymiseKey && !csv && !o.sav && !groupSummary)
        o.error = "a --pseudonymise a --csv, a --sav vagy a --summary mellett használható";
    else if ((keepExamDate->count() != 0 || keepExaminer->count() != 0) && !o.pseudonymiseKey)
        o.error = "a --keep-exam-date és a --keep-examiner a --pseudonymise mellett használható";
    else if ((csv || o.sav) && o.json)
        o.error =
            std::string("a ") + (csv ? "--csv" : "--sav") + " és a --json két külön kimenet: válasszon egyet";
    else if (o.files.empty())
        o.error = "nincs megadva vizsgálati fájl";
    else if (o.mode == Mode::Agree && o.files.size() != 2)
        o.error = "a --agree pontosan két fájlt hasonlít össze: FIRST és SECOND";
    else if (o.mode == Mode::AgreeSummary && o.files.size() != 2)
        o.error = "a --agree-summary pontosan két mappát hasonlít össze: REFERENCE_DIR és TRAINEE_DIR";
    return o;
}

// The key file to read and where it comes from: --key; else the drive's magyar.gcr; else, when the drive has
// none, the one in the installed program's template, which the program itself lays into the drive at its
// first start.
struct KeyChoice {
    // A host path. It may name a file that does not exist; finding that out is left to ReadKey.
    std::string path;
    // A Hungarian phrase shown by --verbose. It is a view and owns nothing, so it must refer to
    // text that outlives the struct, as the string literals in ChooseKey do.
    std::string_view source;
};

// Only chooses the path and reads no key. Throws when there is no usable drive and no installed
// key either; main reports that with status 2.
KeyChoice ChooseKey(const Options& options) {
    // Taken without testing that it exists: a mistyped --key has to fail in ReadKey, not fall back
    // to another key and give different GCR figures.
    if (options.key) return {*options.key, "a --key adta"};
    std::error_code ec;
    std::filesystem::path onDrive;
    std::string noDrive;  // why there is no drive, if there is none
    // A failure here is not final. Its reason is kept while the installed program's key is tried,
    // so a user without a drive can still score.
    try {
        onDrive = fkt::platform::Drive(fkt::platform::Drive::defaultRoot()).hostPath(fkt::paths::GcrKeyFile);
        // With ec, exists returns false on an error where it would otherwise throw, so a key that
        // cannot be looked up counts as absent and the search goes on.
        if (std::filesystem::exists(onDrive, ec)) return {onDrive.string(), "a meghajtóé"};
    } catch (const std::exception& e) {
        noDrive = e.what();
    }
    if (const std::filesystem::path templ = fkt::platform::InstalledTemplate(); !templ.empty()) {
        // The template has the layout of a drive, so a Drive rooted there finds the key under the
        // same GcrKeyFile path.
        const std::filesystem::path installed = fkt::platform::Drive(templ).hostPath(fkt::paths::GcrKeyFile);
        if (std::filesystem::exists(installed, ec))
            return {installed.string(), "a telepített programé, mert a meghajtón nincs"};
    }
    // Reached when neither place has a key. If the drive itself failed, that is the reason worth
    // showing; otherwise the drive's path is returned although nothing is there, so that ReadKey
    // names the place where the key was expected.
    if (!noDrive.empty()) throw std::runtime_error(noDrive);
    return {onDrive.string(), "a meghajtóé"};
}

// The key, or the reason it cannot be used: read as the program reads it, but refused when it is empty or
// gives no picture any of the eleven codes, since every GCR figure would then silently be 0.
std::optional<fkt::GcrKeys> ReadKey(fkt::cli::FileReader& reader, const std::string& path, Output& out) {
    std::string_view bytes;
    const std::string shown = fkt::cli::PrintableUtf8(path);
    // An empty reason means success, here as in ScoreFile. A key file has a smaller size limit
    // than an examination file.
    if (const std::string reason = reader.Read(path.c_str(), fkt::cli::FileReader::kKeyLimit, bytes);
        !reason.empty()) {
        Complain(out, "nem olvasható a GCR-kulcs " + shown + ": " + reason);
        return std::nullopt;
    }
    const fkt::GcrKeys keys = fkt::ParseGcrKeys(fkt::platform::splitLines(bytes));
    // One recognised code, first or second, on any picture is enough. A key with gaps is therefore
    // accepted, and only a file that would give no points at all is refused.
    const bool usable = std::any_of(keys.begin(), keys.end(), [](const fkt::GcrKey& k) {
        return fkt::IsMarkCode(k.first) || fkt::IsMarkCode(k.second);
    });
    if (!usable) {
        Complain(out,
                 "a GCR-kulcs " + shown +
                     (bytes.empty() ? " üres"
                                    : " nem kulcs: a 2–25. sora közül egyik sem nevezi meg a jelek egyikét"));
        return std::nullopt;
    }
    return keys;
}

// Reads and scores one file; false, with its message noted, when it cannot be scored. Unusual marks are
// named. With answers, the whole file is read into it as well.
bool ScoreFile(fkt::cli::FileReader& reader, fkt::cli::Scorer& scorer, const std::string& file,
               std::string& messages, fkt::Answers* answers = nullptr,
               std::string_view* fileBytes = nullptr) {
    std::string_view bytes;
    // The path is read as given, and bytes is a view of what the reader holds, not a string of its
    // own.
    const std::string reason = reader.Read(file.c_str(), fkt::cli::FileReader::kExaminationLimit, bytes);
    const auto shown = [&file] { return fkt::cli::PrintableUtf8(file); };  // only for a message
    if (!reason.empty()) {
        Note(messages, shown() + ": " + reason);
        return false;
    }
    // The scorer keeps the outcome: after true its score, file and grid belong to this file, after
    // false its fault gives the line and the reason. The reason is in code page 1250, like the
    // examination file, and is converted because messages are UTF-8.
    if (!scorer.Score(bytes)) {
        Note(messages, shown() + ": sérült vizsgálati fájl, a program sem olvassa be: a(z) " +
                           std::to_string(scorer.fault().line) + ". sor: " +
                           fkt::cli::PrintableUtf8(fkt::platform::cp1250ToUtf8(scorer.fault().reason)));
        return false;
    }
    // Only a notice: the file is scored and true is returned. Pictures 3 and 7 are listed as "3.,
    // 7.", since the separator is left out while the list is still empty.
    if (const std::vector<int>& unusual = scorer.score().unusualPictures; !unusual.empty()) {
        std::string pictures;
        for (const int p : unusual) pictures += (pictures.empty() ? "" : ", ") + std::to_string(p) + ".";
        Note(messages, shown() + ": a(z) " + pictures +
                           " kép jelölése szokatlan (a jelölés ilyet nem ír); a program így olvassa be, és a "
                           "jelölés szabályai szerint számol vele");
    }
    // Further notices about how the file was read, converted from code page 1250. They do not make
    // the file fail either.
    for (const std::string& note : fkt::ReadingNotes(scorer.file()))
        Note(messages, shown() + ": " + fkt::platform::cp1250ToUtf8(note));
    // Asked for only by ScoreMarking, which has to compare the answers. It costs a second parse of
    // the same bytes, so batch runs leave answers null.
    if (answers) *answers = std::move(fkt::ParseExaminationFile(bytes)->answers);  // read whole just above
    // Hands out the view, set only on success. ScoreBatchFile uses it up for the current file
    // before its reader is given the next one.
    if (fileBytes) *fileBytes = bytes;
    return true;
}

// A batch line for a file without enough marks for results is written all the same, as the program's export
// writes it; standard error names the file.
void NoteFewMarks(std::string& messages, const std::string& file, const fkt::cli::FileScore& score,
                  bool json) {
    // A notice that leaves the exit status alone. With no mark at all the line's T-scores are
    // placeholders, 0 in the export line and null in JSON, which is why json is passed in; with 1
    // to 17 marks they are computed figures.
    if (score.markedPictures >= fkt::cli::kPicturesForResults) return;
    const std::string shown = fkt::cli::PrintableUtf8(file);
    if (score.markedPictures == 0)
        Note(messages, shown + ": egy kép sincs jelölve, nincs eredmény: a 18 T-érték helyén " +
                           (json ? "null" : "0") + " áll");
    else
        Note(messages, shown + ": csak " + std::to_string(score.markedPictures) +
                           " kép van jelölve, az eredményhez 18 kell; a sora így is kiíródik");
}

// One file of a scoring, --explain, --csv or --summary run: its messages and its output, as that run writes
// them (--summary adds the file to the summary instead).
void ScoreBatchFile(const Options& options, fkt::cli::FileReader& reader, fkt::cli::Scorer& scorer,
                    const fkt::cli::Pseudonymisation* pseudonymisation, fkt::cli::Summary& summary,
                    const std::string& file, fkt::cli::FileResult& result,
                    std::optional<fkt::cli::ResearchRecord>* record) {
    // Filled by ScoreFile and needed only by RecordOf, for the fields of a research row that come
    // from the file itself.
    std::string_view bytes;
    if (!ScoreFile(reader, scorer, file, result.messages, nullptr, &bytes)) {
        // The messages already say why. The flag makes ScoreBatch return status 1, and the summary
        // counts the file as unreadable so that its figures account for every argument.
        result.failed = true;
        if (options.mode == Mode::Summary) summary.AddUnreadable();
    } else if (options.mode == Mode::Csv) {
        // A null pseudonymisation means that the row keeps the subject's own data. No note about
        // few marks is given here or for --sav; the row's MarkedPictures shows it.
        fkt::cli::AppendCsvRow(result.output, fkt::cli::RecordOf(file, bytes, scorer, pseudonymisation));
    } else if (options.mode == Mode::Sav && record) {
        *record = fkt::cli::RecordOf(file, bytes, scorer, pseudonymisation);
    } else if (options.mode == Mode::Summary) {
        // The one branch that changes something shared by all files, without a lock. ScoreBatch
        // runs this mode on a single thread for that reason.
        summary.Add(scorer);
    } else if (options.mode == Mode::Explain && options.json) {
        fkt::cli::AppendExplainJson(result.output, file, scorer);
    } else if (options.mode == Mode::Explain) {
        fkt::cli::AppendExplainText(result.output, file, scorer);
    } else {
        // The default run: the note goes to the messages and the line is written regardless, so
        // the output has one line for every file that could be scored.
        NoteFewMarks(result.messages, file, scorer.score(), options.json);
        if (options.json)
            fkt::cli::AppendJsonLine(result.output, file, scorer);
        else
            fkt::cli::AppendExportLine(result.output, scorer);
    }
}

// The files of a batch on options.jobs threads, each with its own reader and scorer; what they give is
// written in the order of the files. --summary adds the files up one after the other, on this thread, so
// that its sums are made in the order of the files. --sav gathers the records, in the order of the files.
// Pseudonymised rows and records are put in the order of their pseudonyms, so that the order of the
// arguments (often the subjects' codes in alphabetical order) does not map them back to the subjects.
int ScoreBatch(const Options& options, const fkt::GcrKeys& keys,
               const fkt::cli::Pseudonymisation* pseudonymisation, fkt::cli::Summary& summary,
               std::vector<fkt::cli::ResearchRecord>& records, Output& out) {
    // Becomes kFileFailed at the first failed file and is never reset, so one bad file among many
    // decides the status while the others are still written.
    int status = 0;
    // One slot a file, made before any thread starts. Each job writes only the slot of its own
    // index and the vector never grows, so no lock is needed and the order of the files survives
    // whichever thread finishes first. Empty in the other modes.
    std::vector<std::optional<fkt::cli::ResearchRecord>> byFile(
        options.mode == Mode::Sav ? options.files.size() : 0);
    // Makes one job with its own State. A reader and a scorer both hold the file they handled
    // last, so two threads must not share them. What is captured by reference here lives in
    // ScoreBatch or its caller and outlasts the run.
    const fkt::cli::JobMaker makeJob = [&options, &keys, pseudonymisation, &summary,
                                        &byFile]() -> fkt::cli::FileJob {
        struct State {
            fkt::cli::FileReader reader;
            fkt::cli::Scorer scorer;
        };
        // --explain shows the pictures behind each figure, so its scorer has to keep the marks;
        // the other batch modes do with the figures.
        const auto keeps =
            options.mode == Mode::Explain ? fkt::cli::Scorer::Keeps::Marks : fkt::cli::Scorer::Keeps::Figures;
        // Held through a shared pointer so that copies of the returned lambda work on one and the
        // same reader and scorer, and so that the lambda can change them although its own captures
        // are const.
        auto state = std::make_shared<State>(State{{}, fkt::cli::Scorer(keys, keeps)});
        return [&options, pseudonymisation, &summary, &byFile, state](std::size_t i,
                                                                      fkt::cli::FileResult& result) {
            // The null pointer tells ScoreBatchFile that no record is wanted; for --sav it always
            // gets the slot of this file.
            ScoreBatchFile(options, state->reader, state->scorer, pseudonymisation, summary, options.files[i],
                           result, byFile.empty() ? nullptr : &byFile[i]);
        };
    };
    // -j is deliberately without effect for --summary: adding floating-point values in another
    // order can change the last digits, and Summary is used without a lock.
    const unsigned threads = options.mode == Mode::Summary ? 1 : options.jobs;
    // Only CSV rows have to be held back as text. The records of --sav are sorted further down,
    // and --summary writes no rows.
    const bool sorted = pseudonymisation && options.mode == Mode::Csv;
    std::vector<std::string> rows;
    // Receives the results in the order of the files. The messages go first, and Tell flushes the
    // output of the files before, so a note appears after the earlier lines and ahead of the line
    // it is about.
    fkt::cli::RunInOrder(options.files.size(), threads, makeJob, [&](fkt::cli::FileResult& result) {
        Tell(out, result.messages);
        if (result.failed) status = kFileFailed;
        if (sorted) {
            // Held back until every file is done, since the row with the smallest pseudonym may
            // come from the last file. The whole table then stays in memory.
            rows.push_back(std::move(result.output));
            return true;
        }
        out.buffer() += result.output;
        out.FlushWhenFull();
        // False once standard output has failed. The cause stays in out, and main turns it into
        // status 3 whatever this function returns.
        return out.ok();
    });
    // Whole rows are compared, so rows of one subject, which share the pseudonym, are ordered by
    // the columns after it and not by the order of the arguments. Without pseudonyms rows is empty
    // and this does nothing.
    std::sort(rows.begin(), rows.end());  // each begins with ",PSEUDONYM,"
    for (const std::string& row : rows) out.buffer() += row;
    // A file that could not be scored left its slot empty and gives no case. The others follow in
    // argument order.
    for (std::optional<fkt::cli::ResearchRecord>& record : byFile)
        if (record) records.push_back(std::move(*record));
    // With pseudonymisation, code holds the pseudonym. The sort is stable, so several examinations
    // of one subject keep the order of their files. Outside --sav there are no records to sort.
    if (pseudonymisation)
        std::stable_sort(records.begin(), records.end(),
                         [](const auto& a, const auto& b) { return a.code < b.code; });
    return status;
}

// Writes the .sav file whole or not at all, through the drive's atomic write (a host path outside the drive
// is a z: path). False, with the message told, when it cannot.
bool WriteSav(const Options& options, const std::vector<fkt::cli::ResearchRecord>& records,
              const fkt::cli::Pseudonymisation* pseudonymisation, Output& out) {
    try {
        // The whole file is built in memory first, so an error while building it leaves an
        // existing file at the target untouched. The two flags tell SavBytes whether the rows are
        // pseudonymised and whether the examination date was kept whole.
        const std::string bytes = fkt::cli::SavBytes(records, pseudonymisation != nullptr,
                                                     pseudonymisation && pseudonymisation->keepExamDate);
        const fkt::platform::Drive drive(fkt::platform::Drive::defaultRoot());
        // A relative name is resolved against the working directory before the drive turns it into
        // a logical path.
        fkt::platform::writeFile(drive, drive.logicalPath(std::filesystem::absolute(*options.sav)), bytes);
        return true;
    } catch (const fkt::platform::FileError& e) {
        Complain(out, "nem írható az SPSS-fájl " + fkt::cli::PrintableUtf8(*options.sav) + ": " +
                          fkt::cli::SystemReason(e));
    } catch (const std::exception& e) {
        Complain(out, "nem írható az SPSS-fájl " + fkt::cli::PrintableUtf8(*options.sav) + ": " +
                          fkt::cli::PrintableUtf8(e.what()));
    }
    return false;
}

// Two scored files as two markings of one examination, or the message why they are not.
std::optional<std::string> NotTwoMarkings(const fkt::cli::ScoredFile& first,
                                          const fkt::cli::ScoredFile& second) {
    // Both names begin each message, because --agree-summary prints these among the messages of
    // many pairs.
    const std::string both =
        fkt::cli::PrintableUtf8(first.file) + " és " + fkt::cli::PrintableUtf8(second.file);
    // The answers are compared before the sexes, and only the first difference is named, by its
    // picture. Different answers mean two different examinations, where comparing the marks would
    // say nothing about the markers.
    if (const std::optional<int> picture = fkt::cli::FirstDifferentAnswer(first.answers, second.answers))
        return both + " válaszai különböznek (a(z) " + std::to_string(*picture) +
               ". képnél): nem egy vizsgálat két jelölése";
    // The norms are chosen by sex, so equal raw scores could still give different T-scores, and
    // the differences would not come from the marking.
    if (first.score.sex != second.score.sex)
        return both + " más-más nemet ad a Vsz.-nek: a T-értékeik más normából származnának";
    return std::nullopt;
}

// Scores one file and moves what the comparison needs into scored. The scorer holds only the file
// it scored last, so the first marking has to be taken out before the second is scored. On false,
// scored has its file name but no usable score or grid.
bool ScoreMarking(fkt::cli::FileReader& reader, fkt::cli::Scorer& scorer, const std::string& file,
                  Output& out, fkt::cli::ScoredFile& scored) {
    scored.file = file;
    std::string messages;
    const bool ok = ScoreFile(reader, scorer, file, messages, &scored.answers);
    // Told on success too, since a file that was scored may still have notes about unusual marks.
    Tell(out, messages);
    if (!ok) return false;
    scored.score = scorer.score();
    scored.grid = scorer.grid();
    return true;
}

// --agree: both files scored, then compared when they are two markings of one examination.
int Agree(const Options& options, fkt::cli::FileReader& reader, fkt::cli::Scorer& scorer, Output& out) {
    std::array<fkt::cli::ScoredFile, 2> files;
    bool scored = true;
    for (std::size_t i = 0; i < files.size(); ++i)
        scored = ScoreMarking(reader, scorer, options.files[i], out, files[i]) && scored;
    if (!scored) return kFileFailed;
    if (const std::optional<std::string> message = NotTwoMarkings(files[0], files[1])) {
        Complain(out, *message);
        return kFileFailed;
    }
    // Only one object or text is written, so the output simply waits in the buffer for main's
    // final flush.
    if (options.json)
        fkt::cli::AppendAgreeJson(out.buffer(), files[0], files[1]);
    else
        fkt::cli::AppendAgreeText(out.buffer(), files[0], files[1]);
    return 0;
}

// --agree-summary: the files of the two folders paired by code, each pair compared as --agree compares
// two files, one row a pair and the means.
int AgreeSummary(const Options& options, fkt::cli::FileReader& reader, fkt::cli::Scorer& scorer,
                 Output& out) {
    const std::string& referenceDir = options.files[0];
    const std::string& traineeDir = options.files[1];
    const fkt::cli::Pairing pairing = fkt::cli::PairByCode(referenceDir, traineeDir);
    int status = 0;
    // Files that could not be paired are named before any pair is scored. They give status 1, but
    // the pairs that were found are still compared.
    for (const std::string& problem : pairing.problems) {
        Complain(out, problem);
        status = kFileFailed;
    }
    std::vector<fkt::cli::SummaryRow> rows;
    for (const fkt::cli::CodePair& pair : pairing.pairs) {
        fkt::cli::ScoredFile reference, trainee;
        const bool scored = ScoreMarking(reader, scorer, pair.reference, out, reference);
        // As in Agree, the trainee's file is scored before the result of the first is looked at,
        // so both are reported. A pair with a bad file is skipped and the next one goes on.
        if (!ScoreMarking(reader, scorer, pair.trainee, out, trainee) || !scored) {
            status = kFileFailed;
            continue;
        }
        if (const std::optional<std::string> message = NotTwoMarkings(reference, trainee)) {
            Complain(out, *message);
            status = kFileFailed;
            continue;
        }
        // Only the two grids enter the comparison. The full scores are dropped with each pair, so
        // memory grows by one row a pair.
        rows.push_back({pair, fkt::cli::CompareMarkings(reference.grid, trainee.grid)});
    }
    // Says it outright, as an empty table could pass for a result. The output is still written
    // below with no rows, so that a reader of the JSON gets a complete object even then.
    if (rows.empty()) {
        Complain(out, "egyetlen azonos kódú vizsgálatifájl-pár sem volt összevethető itt: " +
                          fkt::cli::PrintableUtf8(referenceDir) + " és " +
                          fkt::cli::PrintableUtf8(traineeDir));
        status = kFileFailed;
    }
    if (options.json)
        fkt::cli::AppendAgreeSummaryJson(out.buffer(), referenceDir, traineeDir, rows);
    else
        fkt::cli::AppendAgreeSummaryText(out.buffer(), referenceDir, traineeDir, rows);
    return status;
}

}  // namespace

// Every failure of a file, the key or the output is caught and reported where it happens; what else could
// throw is a programming error or exhausted memory, which the terminate handler names.
int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape): see above
    // From here the order is fixed: help, argument errors, --new-key, the pseudonymisation key,
    // the GCR key, and only then the files. Everything that can end in status 2 is thus settled
    // before an examination file is opened.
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

    // Handled before the GCR key is searched for, so a key file can be made on a machine that has
    // neither a drive nor an installed program. It reports success by its status alone.
    if (options.mode == Mode::NewKey) {
        const std::string why = fkt::cli::MakeKeyFile(options.newKey->c_str());
        if (why.empty()) return 0;
        Complain(out,
                 "nem készíthető el a kulcsfájl " + fkt::cli::PrintableUtf8(*options.newKey) + ": " + why);
        return kFileFailed;
    }
    // Stays empty unless --pseudonymise was given; below it is passed on as a pointer that is null
    // in that case.
    std::optional<fkt::cli::Pseudonymisation> pseudonymisation;
    if (options.pseudonymiseKey) {
        std::string why;
        const std::optional<fkt::cli::PseudonymKey> key =
            fkt::cli::ReadKeyFile(options.pseudonymiseKey->c_str(), why);
        if (key) pseudonymisation = {*key, options.keepExamDate, options.keepExaminer};
        // A key file that cannot be used ends the run. Going on without it would write the
        // subjects' names and codes into output that was meant to be pseudonymised.
        if (!key) {
            Complain(out, "nem használható a kulcsfájl " + fkt::cli::PrintableUtf8(*options.pseudonymiseKey) +
                              ": " + why);
            return kUsageOrKey;
        }
    }

    fkt::cli::FileReader reader;
    KeyChoice key;
    try {
        key = ChooseKey(options);
    } catch (const std::exception& e) {
        Complain(out, "nem található az alapértelmezett GCR-kulcs: " +
                          fkt::cli::PrintableUtf8(fkt::platform::cp1250ToUtf8(e.what())));
        return kUsageOrKey;
    }
    // Told before the key is read, so that the path is named even when ReadKey then refuses it.
    if (options.verbose)
        Complain(out,
                 "GCR-kulcs: " + fkt::cli::PrintableUtf8(key.path) + " (" + std::string(key.source) + ")");
    const std::optional<fkt::GcrKeys> keys = ReadKey(reader, key.path, out);
    // ReadKey has already said why.
    if (!keys) return kUsageOrKey;

    // Used by the two --agree modes, which score one file after the other. ScoreBatch does not
    // touch it and makes one scorer for each job.
    fkt::cli::Scorer scorer(*keys, fkt::cli::Scorer::Keeps::Marks);  // --agree compares the marks
    int status = 0;
    fkt::cli::Summary summary;
    // In the buffer before any row, so it stays the first line when the rows are sorted later, and
    // the table has its header even if no file could be scored.
    if (options.mode == Mode::Csv) out.buffer() += fkt::cli::CsvHeader();
    if (options.mode == Mode::Agree) {
        status = Agree(options, reader, scorer, out);
    } else if (options.mode == Mode::AgreeSummary) {
        status = AgreeSummary(options, reader, scorer, out);
    } else {
        const fkt::cli::Pseudonymisation* pseudonymised = pseudonymisation ? &*pseudonymisation : nullptr;
        std::vector<fkt::cli::ResearchRecord> records;
        status = ScoreBatch(options, *keys, pseudonymised, summary, records, out);
        // The file is written even when some arguments failed, with the cases of the others. If
        // writing succeeds, the status of the batch stands, so an unreadable file still gives 1;
        // if not, 3 replaces it.
        if (options.mode == Mode::Sav && !WriteSav(options, records, pseudonymised, out))
            status = kOutputFailed;
        // The summary is complete only now, after the last file, and is written even when some
        // files were unreadable, as it counts those too.
        if (options.mode == Mode::Summary && options.json)
            summary.AppendJson(out.buffer());
        else if (options.mode == Mode::Summary)
            summary.AppendText(out.buffer());
    }
    // The one flush that every mode needs: sorted rows, the summary and the --agree results have
    // only been gathered so far.
    out.Flush();
    // Also catches a failure from an earlier flush, since Output remembers it. Status 3 takes
    // precedence over a failed file because the output is incomplete.
    if (!out.ok()) {
        Complain(out, "nem írható a szabványos kimenet: " + fkt::cli::SystemReason(out.error()));
        return kOutputFailed;
    }
    return status;
}
