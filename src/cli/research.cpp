#include "cli/research.h"

#include <fcntl.h>
#include <sodium.h>
#include <stdlib.h>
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
    const bool quote = utf8.find_first_of(",\"\r\n") != std::string_view::npos ||
                       (!utf8.empty() && (utf8.front() == ' ' || utf8.back() == ' '));
    if (!quote) {
        out += utf8;
        return;
    }
    out += '"';
    for (const char c : utf8) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// A text of the file (code page 1250) or an argument (UTF-8) as a field: no control character, and a
// leading "'" before "=", "+", "-" or "@", so that a spreadsheet does not take it for a formula.
void AppendText(std::string& out, std::string utf8) {
    if (!utf8.empty() && std::string_view("=+-@").find(utf8.front()) != std::string_view::npos)
        utf8.insert(0, "'");
    AppendField(out, utf8);
}
void AppendFileText(std::string& out, std::string_view cp1250) {
    AppendText(out, platform::cp1250ToUtf8(WithoutControlCharacters(cp1250)));
}

// The text with its letters in lower case and its runs of blanks as one space, none at either end.
std::string Normalised(std::string_view cp1250) {
    std::string out;
    bool blank = false;
    for (const char c : cp1250) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == ' ' || byte == '\t' || byte == 0xA0) {
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += static_cast<char>(platform::cp1250Lower(byte));
    }
    return out;
}

std::string HexOf(const unsigned char* bytes, std::size_t size) {
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0xF];
    }
    return text;
}

}  // namespace

std::string CsvHeader() {
    std::string header = "file,code,name,sex,birth_date,examination_date,examiner,schooling,MarkedPictures";
    for (const ScoreField& f : kRawScores) (header += ',') += f.name;
    for (const ScoreField& f : kSums) (header += ',') += f.name;
    for (const ByteField& f : kPercentages) (header += ',') += f.name;
    for (const ByteField& f : kTScores) (header += ',') += f.name;
    return header + ",GcrTotal,GcrTScore\r\n";
}

void AppendCsvRow(std::string& out, std::string_view file, std::string_view bytes, const Scorer& scorer,
                  const PseudonymKey* key) {
    const std::optional<ExaminationFile> read = ParseExaminationFile(bytes, nullptr, Reading::WithoutAnswers);
    const PersonalData personal = read ? read->personal : PersonalData{};
    const FileScore& score = scorer.score();
    const std::string code = CodeFromHostPath(file);
    if (key) {
        const std::string pseudonym = Pseudonym(*key, code, score.name);
        out += ',' + pseudonym + ',' + pseudonym + ',';
    } else {
        AppendText(out, PrintableUtf8(file));
        out += ',';
        AppendFileText(out, code);
        out += ',';
        AppendFileText(out, score.name);
        out += ',';
    }
    out += score.sex == Sex::Male ? "male," : "female,";
    AppendFileText(out, key ? YearOf(personal.birthDate) : personal.birthDate);
    for (const std::string* text : {&personal.examDate, &personal.examiner, &personal.schooling}) {
        out += ',';
        AppendFileText(out, *text);
    }
    const int marked = score.markedPictures;
    out += ',' + std::to_string(marked);
    const ScoreProfile& p = score.profile;
    for (const ScoreField& f : kRawScores) AppendScore(out += ',', p.*f.field);
    for (const ScoreField& f : kSums) AppendScore(out += ',', p.*f.field);
    for (const ByteField& f : kPercentages) AppendInteger(out += ',', p.*f.field);
    for (const ByteField& f : kTScores) {
        out += ',';
        if (marked > 0) AppendInteger(out, p.*f.field);
    }
    AppendScore(out += ',', score.gcr.GcrTotal);
    out += ',';
    if (score.gcr.GcrTScore) AppendInteger(out, *score.gcr.GcrTScore);
    out += "\r\n";
}

std::string Pseudonym(const PseudonymKey& key, std::string_view code, std::string_view name) {
    std::string subject = "FKT-alany 1";
    subject += '\0';
    subject += Normalised(code);
    subject += '\0';
    subject += Normalised(name);
    unsigned char digest[16];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(subject.data()),
                       subject.size(), key.data(), key.size());
    return HexOf(digest, sizeof digest);
}

std::string YearOf(std::string_view date) {
    const auto digit = [&](std::size_t i) { return i < date.size() && date[i] >= '0' && date[i] <= '9'; };
    for (std::size_t i = 0; i < date.size(); ++i) {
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
    if (bytes.ends_with('\n')) bytes.remove_suffix(1);
    if (bytes.ends_with('\r')) bytes.remove_suffix(1);
    PseudonymKey key{};
    std::size_t used = 0;
    if (bytes.size() != 2 * key.size() ||
        sodium_hex2bin(key.data(), key.size(), bytes.data(), bytes.size(), nullptr, &used, nullptr) != 0 ||
        used != key.size()) {
        why = "not a key file of fktscore --new-key (64 hex digits and a line end)";
        return std::nullopt;
    }
    return key;
}

std::string MakeKeyFile(const char* path) {
    if (sodium_init() < 0) return "libsodium cannot start";
    const std::filesystem::path target = std::filesystem::absolute(path);
    PseudonymKey key{};
    randombytes_buf(key.data(), key.size());
    const std::string text = HexOf(key.data(), key.size()) + "\n";
    sodium_memzero(key.data(), key.size());
    try {  // whole or not at all, and never over a file that is there
        platform::AtomicFile file(target, target.string(), nullptr);
        file.write(text);
        if (!file.commit(platform::AtomicFile::Replace::Never))
            return "the file exists; a key is never written over one";
    } catch (const platform::FileError& e) {
        return platform::cp1250ToUtf8(e.what());
    }
    return {};
}

}  // namespace fkt::cli
