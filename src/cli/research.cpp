/*
 * Turns a scored examination into a CSV row and handles the key that pseudonymises its subject.
 * RecordOf joins the personal data parsed from the file's bytes with the scorer's figures, and
 * decides there what identity the record carries; AppendCsvRow only formats the result. CsvHeader
 * and AppendCsvRow walk the same field tables and must keep the same column order. MakeKeyFile
 * writes the text form that ReadKeyFile takes back, and the key then goes to Pseudonym through
 * RecordOf.
 */
#include "cli/research.h"

#include <fcntl.h>
#include <sodium.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "cli/profile_fields.h"
#include "marking/exam_file.h"
#include "marking/export.h"
#include "platform/atomic_file.h"
#include "platform/cp1250.h"
#include "platform/file_error.h"

namespace fkt::cli {
namespace {

constexpr std::string_view kHex = "0123456789abcdef";

// A field as RFC 4180 writes it: in quotes, with its quotes doubled, when it holds a comma, a quote or a line
// break, or begins or ends with a space (which some readers would cut).
void AppendField(std::string& out, std::string_view utf8) {
    // The empty test must come before front() and back(), which are undefined on an empty view.
    const bool quote = utf8.find_first_of(",\"\r\n") != std::string_view::npos ||
                       (!utf8.empty() && (utf8.front() == ' ' || utf8.back() == ' '));
    if (!quote) {
        out += utf8;
        return;
    }
    out += '"';
    // Doubling lets a reader tell a quote in the text from the closing one: a"b is written as
    // "a""b".
    for (const char c : utf8) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// A text as a field, with a leading "'" before "=", "+", "-" or "@", so that a spreadsheet does not take it
// for a formula.
void AppendText(std::string& out, std::string_view utf8) {
    if (utf8.empty() || std::string_view("=+-@").find(utf8.front()) == std::string_view::npos)
        return AppendField(out, utf8);
    // The apostrophe goes in before the quoting, so it ends up inside the quotes: =1,2 becomes
    // "'=1,2".
    AppendField(out, "'" + std::string(utf8));
}

// The text with its letters in lower case and its runs of blanks as one space, none at either end.
std::string Normalised(std::string_view cp1250) {
    std::string out;
    bool blank = false;
    for (const char c : cp1250) {
        // Where char is signed, 0xA0 (the no-break space of CP1250) would be negative and the
        // comparison below would fail.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == ' ' || byte == '\t' || byte == 0xA0) {
            // A blank is only remembered here and written when a further letter follows. Leading
            // blanks are dropped because out is still empty, trailing ones because nothing
            // follows: "  Ab \t C " gives "ab c".
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += static_cast<char>(platform::cp1250Lower(byte));
    }
    return out;
}

// Writes two digits a byte, the high half first, so 0x3F gives "3f" and 16 bytes give 32 digits.
std::string HexOf(const unsigned char* bytes, std::size_t size) {
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0xF];
    }
    return text;
}

}  // namespace

// Gives 55 columns: 9 fixed ones, 44 from the four tables and 2 at the end. A column added here
// needs its counterpart at the same place in AppendCsvRow.
std::string CsvHeader() {
    std::string header = "file,code,name,sex,birth_date,examination_date,examiner,schooling,MarkedPictures";
    for (const ScoreField& f : kRawScores) (header += ',') += f.name;
    for (const ScoreField& f : kSums) (header += ',') += f.name;
    for (const ByteField& f : kPercentages) (header += ',') += f.name;
    for (const ByteField& f : kTScores) (header += ',') += f.name;
    return header + ",GcrTotal,GcrTScore\r\n";
}

ResearchRecord RecordOf(std::string_view file, std::string_view bytes, const Scorer& scorer,
                        const Pseudonymisation* pseudonymisation) {
    const std::optional<ExaminationFile> read = ParseExaminationFile(bytes, nullptr, Reading::WithoutAnswers);
    // When the bytes do not parse, the record is still made, with empty personal fields beside the
    // scorer's figures.
    const PersonalData personal = read ? read->personal : PersonalData{};
    const FileScore& score = scorer.score();
    const auto text = [](std::string_view cp1250) {
        return platform::cp1250ToUtf8(WithoutControlCharacters(cp1250));
    };
    ResearchRecord r;
    const std::string code = CodeFromHostPath(file);
    if (pseudonymisation) {
        // Pseudonym gets the code and name as CP1250 bytes, before text() converts them, because
        // Normalised lowers letters by their CP1250 value. Passing UTF-8 here would change the
        // pseudonyms of accented names. The file name is left unset in this branch.
        r.code = r.name = Pseudonym(pseudonymisation->key, code, score.name);
        r.birthDate = YearOf(personal.birthDate);
        r.examDate = pseudonymisation->keepExamDate ? text(personal.examDate) : YearOf(personal.examDate);
        if (pseudonymisation->keepExaminer) r.examiner = text(personal.examiner);
    } else {
        r.file = PrintableUtf8(file);
        r.code = text(code);
        r.name = text(score.name);
        r.birthDate = text(personal.birthDate);
        r.examDate = text(personal.examDate);
        r.examiner = text(personal.examiner);
    }
    r.schooling = text(personal.schooling);
    r.sex = score.sex;
    r.markedPictures = score.markedPictures;
    r.profile = score.profile;
    r.gcr = score.gcr;
    return r;
}

void AppendCsvRow(std::string& out, const ResearchRecord& r) {
    // Iterates over pointers so that the strings are not copied into the list.
    for (const std::string* text : {&r.file, &r.code, &r.name}) {
        AppendText(out, *text);
        out += ',';
    }
    out += r.sex == Sex::Male ? "male" : "female";
    for (const std::string* text : {&r.birthDate, &r.examDate, &r.examiner, &r.schooling}) {
        out += ',';
        AppendText(out, *text);
    }
    out += ',' + std::to_string(r.markedPictures);
    const ScoreProfile& p = r.profile;
    // The comma is appended first, and the same string is then passed on for the number.
    for (const ScoreField& f : kRawScores) AppendScore(out += ',', p.*f.field);
    for (const ScoreField& f : kSums) AppendScore(out += ',', p.*f.field);
    for (const ByteField& f : kPercentages) AppendInteger(out += ',', p.*f.field);
    for (const ByteField& f : kTScores) {
        // The comma stands outside the condition, so an omitted T-score leaves an empty field and
        // later columns keep their places.
        out += ',';
        if (r.markedPictures > 0) AppendInteger(out, p.*f.field);
    }
    AppendScore(out += ',', r.gcr.GcrTotal);
    out += ',';
    if (r.gcr.GcrTScore) AppendInteger(out, *r.gcr.GcrTScore);
    out += "\r\n";
}

std::string Pseudonym(const PseudonymKey& key, std::string_view code, std::string_view name) {
    // This label and the zero bytes are part of what is hashed, so changing any of them changes
    // every pseudonym under an existing key. The zero byte between the parts keeps code "ab" with
    // name "c" apart from code "a" with name "bc".
    std::string subject = "FKT-alany 1";
    subject += '\0';
    subject += Normalised(code);
    subject += '\0';
    subject += Normalised(name);
    // The digest length is itself an input to BLAKE2b, so another size would give unrelated
    // digits, not a longer or shorter form of the same pseudonym.
    unsigned char digest[16];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(subject.data()),
                       subject.size(), key.data(), key.size());
    return HexOf(digest, sizeof digest);
}

std::string YearOf(std::string_view date) {
    // Answers false past the end, which lets the scan of a run below stop without a bound of its
    // own.
    const auto digit = [&](std::size_t i) { return i < date.size() && date[i] >= '0' && date[i] <= '9'; };
    for (std::size_t i = 0; i < date.size(); ++i) {
        // Goes on only at the first digit of a run. In "12.2024" the run at 0 has length 2 and is
        // passed over, and the one at 3 gives "2024"; a run of five digits gives nothing, as its
        // tail is never tried as a run.
        if (!digit(i) || (i > 0 && digit(i - 1))) continue;
        std::size_t end = i;
        while (digit(end)) ++end;
        if (end - i == 4) return std::string(date.substr(i, 4));
    }
    return {};
}

std::optional<PseudonymKey> ReadKeyFile(const char* path, std::string& why) {
    FileReader reader;
    std::string_view bytes;
    why = reader.Read(path, 256, bytes);
    if (!why.empty()) return std::nullopt;
    // Takes off one line end, LF or CR LF, in that order because the LF comes last. A second line
    // end stays and fails the length test below.
    if (bytes.ends_with('\n')) bytes.remove_suffix(1);
    if (bytes.ends_with('\r')) bytes.remove_suffix(1);
    PseudonymKey key{};
    std::size_t used = 0;
    // The length is tested first: 32 bytes need exactly 64 digits. With no characters to ignore
    // and no end pointer, sodium_hex2bin fails at the first character that is not a hex digit.
    if (bytes.size() != 2 * key.size() ||
        sodium_hex2bin(key.data(), key.size(), bytes.data(), bytes.size(), nullptr, &used, nullptr) != 0 ||
        used != key.size()) {
        why =
            "nem az fktscore --new-key kulcsfájlja (64 hexadecimális jegy és egy sorvég); készítsen "
            "kulcsot: fktscore --new-key FÁJL";
        return std::nullopt;
    }
    if (sodium_is_zero(key.data(), key.size())) {
        why =
            "a kulcs csupa nulla, így nem titok, és bárki előállíthatja vele az álneveket; készítsen új "
            "kulcsot: fktscore --new-key FÁJL";
        return std::nullopt;
    }
    // Read through the name again, as the reader read it: a file of another user's group is no secret.
    struct stat st {};
    // Tests the group and other bits for reading and writing: 0600 passes, 0640 is refused. The
    // owner's bits are not looked at.
    if (::stat(path, &st) != 0 || (st.st_mode & (S_IRGRP | S_IROTH | S_IWGRP | S_IWOTH)) != 0) {
        why = std::string(
                  "a kulcsfájlt a tulajdonosán kívül más is olvashatja vagy írhatja; tegye csak a "
                  "sajátjává: chmod 600 ") +
              PrintableUtf8(path);
        // The key is already decoded at this point, so it is wiped before the refusal.
        sodium_memzero(key.data(), key.size());
        return std::nullopt;
    }
    return key;
}

std::string MakeKeyFile(const char* path) {
    // Must precede randombytes_buf. A repeated call returns 1, which is no failure, hence the test
    // for a negative value.
    if (sodium_init() < 0) return "a libsodium nem indul el";
    const std::filesystem::path target = std::filesystem::absolute(path);
    PseudonymKey key{};
    randombytes_buf(key.data(), key.size());
    // Makes 65 bytes, 64 digits and an LF, the form ReadKeyFile accepts.
    const std::string text = HexOf(key.data(), key.size()) + "\n";
    sodium_memzero(key.data(), key.size());
    try {  // whole or not at all, and never over a file that is there
        platform::AtomicFile file(target, target.string(), nullptr);
        file.write(text);
        // A target that already exists surfaces here as TargetChanged and gets its own message;
        // other file errors are answered with the system's reason. Both reach the caller as
        // returned text, and the empty text means success.
        file.commit(platform::ReplaceOnly{});
    } catch (const platform::TargetChanged&) {
        return "a fájl már megvan; kulcs sosem íródik meglévő fájl fölé";
    } catch (const platform::FileError& e) {
        return SystemReason(e);
    }
    return {};
}

}  // namespace fkt::cli
