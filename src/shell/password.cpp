#include "shell/password.h"

#include <sodium.h>

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "model/paths.h"
#include "platform/cp1250.h"

namespace fkt {
namespace {

constexpr unsigned long long kOpsLimit = 2;
constexpr std::size_t kMemLimit = 19u * 1024 * 1024;
// The dearest record the lock accepts costs about four times a record the program writes: at most four times
// its memory times passes (the work of one verification), and at most twice its memory, since fresh memory
// costs more than passes over memory already touched (bench/shell/password_bench.cpp).
constexpr unsigned long long kMaxMemoryKib = 2ull * (kMemLimit / 1024);
constexpr unsigned long long kMaxCostKibPasses = 4ull * (kMemLimit / 1024) * kOpsLimit;

bool isDigits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void initSodium() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot be initialised");
}

bool isRecordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '$' ||
           c == '=' || c == ',' || c == '+' || c == '/' || c == '.' || c == '-';
}

// The hashed record at the start of text: the run of characters an Argon2id string is made of.
std::string_view hashedRecordAt(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size() && isRecordChar(text[n])) ++n;
    return text.substr(0, n);
}

// The digits of a decimal parameter at the start of text, as the Argon2 string format writes them: no sign,
// no leading zero. Returns the value and moves text past the digits.
std::optional<unsigned long long> decimalAt(std::string_view& text) {
    std::size_t n = 0;
    while (n < text.size() && n < 12 && text[n] >= '0' && text[n] <= '9') ++n;
    if (n == 0 || n == 12 || (n > 1 && text[0] == '0')) return std::nullopt;
    unsigned long long v = 0;
    std::from_chars(text.data(), text.data() + n, v);
    text.remove_prefix(n);
    return v;
}

bool consume(std::string_view& text, std::string_view literal) {
    if (text.substr(0, literal.size()) != literal) return false;
    text.remove_prefix(literal.size());
    return true;
}

// "$argon2id$v=19$m=19456,t=2,p=1$salt$hash", parameters in this order and one lane, with a cost the lock can
// afford on every keystroke, and which libsodium's own reader decodes (salt of at least 8 bytes, hash of at
// least 16, canonical base64 without padding), so that every record accepted here can be verified.
bool isUsableHash(const std::string& record) {
    std::string_view rest = record;
    if (!consume(rest, "$argon2id$v=19$m=")) return false;
    auto m = decimalAt(rest);
    if (!m || !consume(rest, ",t=")) return false;
    auto t = decimalAt(rest);
    if (!t || !consume(rest, ",p=1$")) return false;
    if (*m < 8 || *t < 1 || *m > kMaxMemoryKib || *m * *t > kMaxCostKibPasses) return false;
    initSodium();
    return crypto_pwhash_argon2id_str_needs_rehash(record.c_str(), kOpsLimit, kMemLimit) >= 0;
}

}  // namespace

std::optional<ProgramPassword> ProgramPassword::FromLine(std::string_view line) {
    if (line.size() < std::size_t(kPasswordColumn)) return std::nullopt;
    std::string_view record = line.substr(kPasswordColumn - 1);
    const char first = record.front();
    if (first >= '1' && first <= '9') {
        std::size_t n = std::size_t(first - '0');
        if (record.size() < 1 + n) return std::nullopt;
        return ProgramPassword(std::string(record.substr(1, n)), true);
    }
    std::string hashed(hashedRecordAt(record));
    if (!isUsableHash(hashed)) return std::nullopt;
    return ProgramPassword(std::move(hashed), false);
}

bool ProgramPassword::CouldBe(std::string_view text) const {
    return plain_ ? text.size() == record_.size() : IsValidPassword(text);
}

bool ProgramPassword::Matches(std::string_view text) const {
    if (!CouldBe(text)) return false;
    if (plain_) return text == record_;
    initSodium();
    return crypto_pwhash_argon2id_str_verify(record_.c_str(), text.data(), text.size()) == 0;
}

ProgramPassword ProgramPassword::Hash(std::string_view password) {
    initSodium();
    char out[crypto_pwhash_argon2id_STRBYTES];
    if (crypto_pwhash_argon2id_str(out, password.data(), password.size(), kOpsLimit, kMemLimit) != 0)
        throw std::runtime_error("out of memory while hashing the password");
    return ProgramPassword(out, false);
}

bool IsValidPassword(std::string_view text) {
    return text.size() >= 6 && text.size() <= 9 && isDigits(text);
}

std::string ReplacePasswordRecord(std::string_view line, std::string_view newRecord) {
    std::string head(line.substr(0, std::min(line.size(), std::size_t(kPasswordColumn - 1))));
    head.resize(kPasswordColumn - 1, ' ');
    std::string_view old =
        line.size() >= std::size_t(kPasswordColumn) ? line.substr(kPasswordColumn - 1) : std::string_view();
    std::size_t recordLength = 0;
    if (!old.empty() && old.front() >= '1' && old.front() <= '9')
        recordLength = std::min(old.size(), std::size_t(1 + (old.front() - '0')));
    else
        recordLength = hashedRecordAt(old).size();
    std::string_view tail = old.substr(recordLength);
    // A hashed record ends at the first character that cannot be part of one; a tail that begins with such a
    // character (left after an old plain record) would be read as part of the new record, so a space parts
    // them.
    const bool glued =
        !tail.empty() && !newRecord.empty() && newRecord.front() == '$' && isRecordChar(tail[0]);
    return head + std::string(newRecord) + (glued ? " " : "") + std::string(tail);
}

platform::Lines WithPasswordRecord(platform::Lines store, std::string_view newRecord) {
    if (store.size() < std::size_t(kPasswordLine)) store.resize(kPasswordLine);
    store[kPasswordLine - 1] = ReplacePasswordRecord(store[kPasswordLine - 1], newRecord);
    return store;
}

ProgramPassword ReadProgramPassword(const platform::Drive& drive) {
    platform::Lines lines = platform::readLines(drive, paths::PasswordStore);
    std::optional<ProgramPassword> password;
    if (lines.size() >= std::size_t(kPasswordLine))
        password = ProgramPassword::FromLine(lines[kPasswordLine - 1]);
    if (!password)
        throw std::runtime_error(hu("A jelszótár (") + paths::PasswordStore +
                                 hu(") nem tartalmaz érvényes jelszót; a program zárva marad."));
    return *password;
}

}  // namespace fkt
