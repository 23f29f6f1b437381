// fktscore: scores examination files in a batch, one output line a file (usage in kHelp).

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/score_file.h"
#include "marking/gcr.h"
#include "model/paths.h"
#include "platform/drive.h"
#include "platform/text_file.h"

namespace {

constexpr int kFileFailed = 1, kUsageOrKey = 2, kOutputFailed = 3;

constexpr std::string_view kUsage =
    "usage: fktscore [--key FILE] [--json] FILE...\n"
    "Try 'fktscore --help' for more information.\n";

constexpr std::string_view kHelp = R"(usage: fktscore [--key FILE] [--json] FILE...

Scores FKT examination files (.fkt) as the program does after opening one: the
marks of the 24 pictures and the sex line are read from each file, the group
conformity rating (GCR) is computed against the key, the factor profile is
counted and the 18 T-scores are taken from the men's or the women's norms by
the sex. The answers and the other personal data enter no figure.

Each FILE is a host path, read as it is; the files are scored in argument order.

Options:
  --key FILE  the GCR key file, a host path. Default: magyar.gcr of the drive,
              DRIVE/kelmar/fkt/magyar.gcr, where DRIVE is $FKT_DRIVE_C, else
              $XDG_DATA_HOME/fkt/drive_c, else ~/.local/share/fkt/drive_c.
              Given twice, the last one counts.
  --json      one JSON object a line instead of the spreadsheet line
  --help      this text
  --          every later argument is a FILE, even one that begins with "-"

Default output, one line a file, exactly the line of the program's spreadsheet
export: the name, then T_EV T_NE T_KE T_IV T_NI T_KI T_MV T_NM T_KM T_EE T_II
T_EE_II T_EXP T_INP T_IMP T_OD T_ED T_NP and the GCR T-score, each followed by
";", and CR LF. The GCR field is empty when the GCR total has no T-score
(totals above 18).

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

Encodings: examination files and key files are code page 1250. The default
output is code page 1250 (the name's bytes as the file holds them). The JSON
output is UTF-8: the name and the code are converted from code page 1250, the
file argument is taken as UTF-8, a malformed byte in it becoming U+FFFD.

A FILE that cannot be read, or that is not what the program writes (the
program refuses such a file as damaged), is named on standard error and
gets no output line; the other files are still scored. Messages are in English
and show file names as given.

Exit status:
  0  every file was scored
  1  at least one file could not be read or was damaged
  2  usage error (no FILE, an unknown option, --key without a file), or the
     GCR key could not be read; then no file is scored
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

struct Options {
    bool json = false;
    bool help = false;
    std::optional<std::string> key;
    std::vector<const char*> files;
    std::string error;  // empty when the arguments are usable
};

Options ParseArguments(int argc, char** argv) {
    Options o;
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (optionsEnd || arg.size() < 2 || arg[0] != '-') {
            o.files.push_back(argv[i]);
        } else if (arg == "--") {
            optionsEnd = true;
        } else if (arg == "--json") {
            o.json = true;
        } else if (arg == "--help") {
            o.help = true;
        } else if (arg == "--key") {
            if (i + 1 == argc) {
                if (o.error.empty()) o.error = "--key needs a file";
            } else {
                o.key = argv[++i];
            }
        } else if (o.error.empty()) {
            o.error = "unknown option '" + std::string(arg) + "'";
        }
    }
    if (o.error.empty() && o.files.empty()) o.error = "no examination file given";
    return o;
}

std::string DefaultKeyPath() {
    const fkt::platform::Drive drive(fkt::platform::Drive::defaultRoot());
    return drive.hostPath(fkt::paths::GcrKeyFile).string();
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
        Complain(out, options.error);
        WriteAll(STDERR_FILENO, kUsage);
        return kUsageOrKey;
    }

    fkt::cli::FileReader reader;
    fkt::GcrKeys keys;
    std::string keyPath;
    try {
        keyPath = options.key ? *options.key : DefaultKeyPath();
        std::string_view bytes;
        if (const int error = reader.Read(keyPath.c_str(), bytes)) {
            Complain(out, "cannot read the GCR key " + keyPath + ": " + std::strerror(error));
            return kUsageOrKey;
        }
        keys = fkt::ParseGcrKeys(fkt::platform::splitLines(bytes));
    } catch (const std::exception& e) {
        Complain(out, std::string("cannot locate the default GCR key: ") + e.what());
        return kUsageOrKey;
    }

    fkt::cli::Scorer scorer(keys);
    int status = 0;
    for (const char* file : options.files) {
        std::string_view bytes;
        if (const int error = reader.Read(file, bytes)) {
            Complain(out, std::string(file) + ": " + std::strerror(error));
            status = kFileFailed;
        } else if (!scorer.Score(bytes)) {
            Complain(out, std::string(file) + ": damaged examination file: line " +
                              std::to_string(scorer.fault().line) + " is not what the program writes there");
            status = kFileFailed;
        } else if (options.json) {
            fkt::cli::AppendJsonLine(out.buffer(), file, scorer.score());
        } else {
            fkt::cli::AppendExportLine(out.buffer(), scorer.score());
        }
        out.FlushWhenFull();
        if (!out.ok()) break;
    }
    out.Flush();
    if (!out.ok()) {
        const std::string reason = std::strerror(out.error());
        Complain(out, "cannot write standard output: " + reason);
        return kOutputFailed;
    }
    return status;
}
