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
// The dearest record the lock accepts: eight times the cost of the records the program writes.
constexpr unsigned long long kMaxCostKibPasses = 8ull * (kMemLimit / 1024) * kOpsLimit;

bool isDigits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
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

// The value of "name=" inside the parameter part "m=19456,t=2,p=1".
std::optional<unsigned long long> parameter(std::string_view params, std::string_view name) {
    std::size_t start = 0;
    while (start <= params.size()) {
        std::size_t end = params.find(',', start);
        std::string_view item =
            params.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (item.size() > name.size() + 1 && item.substr(0, name.size()) == name &&
            item[name.size()] == '=') {
            unsigned long long v = 0;
            auto digits = item.substr(name.size() + 1);
            auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
            if (ec != std::errc() || p != digits.data() + digits.size()) return std::nullopt;
            return v;
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return std::nullopt;
}

// "$argon2id$v=19$m=19456,t=2,p=1$salt$hash" with a cost the lock can afford on every keystroke.
bool isUsableHash(std::string_view record) {
    constexpr std::string_view prefix = "$argon2id$v=19$";
    if (record.substr(0, prefix.size()) != prefix) return false;
    std::string_view rest = record.substr(prefix.size());
    std::size_t end = rest.find('$');
    if (end == std::string_view::npos) return false;
    std::string_view params = rest.substr(0, end);
    auto m = parameter(params, "m"), t = parameter(params, "t"), p = parameter(params, "p");
    if (!m || !t || !p || *p != 1 || *m == 0 || *t == 0) return false;
    if (*m > kMaxCostKibPasses || *t > kMaxCostKibPasses || *m * *t > kMaxCostKibPasses) return false;
    std::string_view saltAndHash = rest.substr(end + 1);
    std::size_t sep = saltAndHash.find('$');
    return sep != std::string_view::npos && sep > 0 && sep + 1 < saltAndHash.size();
}

void initSodium() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot be initialised");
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
    std::string_view hashed = hashedRecordAt(record);
    if (!isUsableHash(hashed)) return std::nullopt;
    return ProgramPassword(std::string(hashed), false);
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
    return head + std::string(newRecord) + std::string(old.substr(recordLength));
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
