/*
 * Encrypts a stream under a passphrase and decrypts it again, one chunk at a time. Both
 * constructors do the header work: they derive the key, make or compare its check, start the
 * secretstream in state_ and wipe the key. After that SealingSink gathers plaintext in plain_ and
 * seals it through push(), while UnsealingSource opens one message per pull() and hands it out
 * from plain_ as read() asks. Call finish() once after the last write(): it sends the final
 * message, without which the reader reports a truncated backup.
 */
#include "backup/sealed_stream.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "backup/backup_error.h"
#include "platform/cp1250.h"

namespace fkt::backup {
namespace {

// Part of the format: the reader cuts the stream into pieces of 65536 + 17 = 65553 bytes, so
// another value would misplace the message boundaries and authentication would fail.
constexpr std::size_t kChunk = 64 * 1024;
constexpr std::size_t kSealedChunk = kChunk + crypto_secretstream_xchacha20poly1305_ABYTES;
constexpr unsigned char kVersion = 1, kMethod = 1;
constexpr std::size_t kParamsEnd = 8 + 1 + 1 + 4 + 4 + 16;  // the bytes the key check covers
// 34 + 16 = 50, also the size of additional_; the secretstream header fills the remaining 24 of
// the 74 bytes.
constexpr std::size_t kCheckEnd = kParamsEnd + 16;

using Key = std::array<unsigned char, crypto_secretstream_xchacha20poly1305_KEYBYTES>;

// Shifts keep the layout independent of the host's byte order: 262144 (0x00040000) is stored as 00
// 00 04 00.
void putLe32(unsigned char* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}
std::uint32_t getLe32(const unsigned char* at) {
    std::uint32_t v = 0;
    // Widened before the shift, since a byte of 128 or more shifted by 24 would not fit an int.
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(at[i]) << (8 * i);
    return v;
}

void initSodium() {
    // sodium_init() returns 1 when it has already run, so each constructor may call this.
    if (sodium_init() < 0) throw std::runtime_error("libsodium");
}

// Argon2id with the header's parameters. Throws std::bad_alloc when the memory cannot be had.
Key deriveKey(std::string_view passphrase, const unsigned char* salt, std::uint32_t passes,
              std::uint32_t memoryKiB) {
    Key key{};
    if (crypto_pwhash(key.data(), key.size(), passphrase.data(), passphrase.size(), salt, passes,
                      std::size_t(memoryKiB) * 1024, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::bad_alloc();
    return key;
}

// params must point at the header's start with its first 34 bytes filled in; a changed salt or
// cost therefore fails the check too.
std::array<unsigned char, 16> keyCheck(const Key& key, const unsigned char* params) {
    std::array<unsigned char, 16> check{};
    crypto_generichash(check.data(), check.size(), params, kParamsEnd, key.data(), key.size());
    return check;
}

[[noreturn]] void fail(BackupError::Kind kind, std::string_view utf8) {
    throw BackupError(kind, hu(utf8));
}

}  // namespace

// Keep cost within kMaxKeyCost, or an UnsealingSource with the default limit refuses the result.
SealingSink::SealingSink(ByteSink& out, std::string_view passphrase, KeyCost cost) : out_(out) {
    initSodium();
    std::array<unsigned char, kSealedHeaderSize> header{};
    std::memcpy(header.data(), kSealedMagic.data(), 8);
    header[8] = kVersion;
    header[9] = kMethod;
    putLe32(&header[10], cost.passes);
    putLe32(&header[14], cost.memoryKiB);
    randombytes_buf(&header[18], 16);
    Key key = deriveKey(passphrase, &header[18], cost.passes, cost.memoryKiB);
    const auto check = keyCheck(key, header.data());
    std::memcpy(&header[kParamsEnd], check.data(), check.size());
    // Writes its 24 random bytes into the header, so it has to come before the header goes out.
    crypto_secretstream_xchacha20poly1305_init_push(&state_, &header[kCheckEnd], key.data());
    sodium_memzero(key.data(), key.size());
    std::memcpy(additional_.data(), header.data(), additional_.size());
    out_.write(std::string_view(reinterpret_cast<const char*>(header.data()), header.size()));
    plain_.reserve(kChunk);
    sealed_.resize(kSealedChunk);
}

// Wipes the stream key held in state_. It does not finish the stream, so a sink abandoned midway
// leaves a backup that reads as truncated.
SealingSink::~SealingSink() {
    sodium_memzero(&state_, sizeof state_);
}

// Seals whatever plain_ holds, even nothing: an empty final message still yields 17 bytes.
void SealingSink::push(bool final) {
    unsigned long long length = 0;
    crypto_secretstream_xchacha20poly1305_push(&state_, reinterpret_cast<unsigned char*>(sealed_.data()),
                                               &length, reinterpret_cast<const unsigned char*>(plain_.data()),
                                               plain_.size(), first_ ? additional_.data() : nullptr,
                                               first_ ? additional_.size() : 0,
                                               final ? crypto_secretstream_xchacha20poly1305_TAG_FINAL
                                                     : crypto_secretstream_xchacha20poly1305_TAG_MESSAGE);
    first_ = false;
    plain_.clear();
    out_.write(std::string_view(sealed_.data(), static_cast<std::size_t>(length)));
}

void SealingSink::write(std::string_view bytes) {
    while (!bytes.empty()) {
        // n is 0 when an earlier write left plain_ full; that round just pushes the waiting chunk.
        // A first write of 150000 bytes pushes two chunks and keeps 18928 bytes.
        const std::size_t n = std::min(bytes.size(), kChunk - plain_.size());
        plain_.append(bytes.substr(0, n));
        bytes.remove_prefix(n);
        // A full chunk waits until more comes: the last message must be the final one, whatever its size.
        if (plain_.size() == kChunk && !bytes.empty()) push(false);
    }
}

void SealingSink::finish() {
    push(true);
    out_.finish();
}

UnsealingSource::UnsealingSource(ByteSource& in, std::string_view passphrase, KeyCost maxCost) : in_(in) {
    initSodium();
    std::array<unsigned char, kSealedHeaderSize> header{};
    const std::size_t got = ReadFully(in_, reinterpret_cast<char*>(header.data()), header.size());
    // From 8 bytes on, the magic decides: a matching but incomplete header is a truncated backup,
    // not a foreign file.
    if (got < 8 || std::memcmp(header.data(), kSealedMagic.data(), 8) != 0)
        fail(BackupError::Kind::NotABackup, "A fájl nem FKT biztonsági mentés.");
    if (got < header.size())
        fail(BackupError::Kind::Truncated, "A biztonsági mentés csonka: a fejléce sem teljes.");
    if (header[8] != kVersion || header[9] != kMethod)
        fail(
            BackupError::Kind::NewerFormat,
            "A biztonsági mentés titkosítását az FKT egy újabb változata készítette; ez a változat nem tudja "
            "visszaállítani.");
    const std::uint32_t passes = getLe32(&header[10]), memoryKiB = getLe32(&header[14]);
    // Checked before deriveKey(), because nothing has authenticated these fields yet and they set
    // the memory and time it spends. 8 KiB is libsodium's own minimum.
    if (passes < crypto_pwhash_OPSLIMIT_MIN || passes > maxCost.passes || memoryKiB < 8 ||
        memoryKiB > maxCost.memoryKiB)
        fail(BackupError::Kind::Damaged, "A biztonsági mentés sérült: a titkosítás fejléce hibás.");
    Key key = deriveKey(passphrase, &header[18], passes, memoryKiB);
    const auto check = keyCheck(key, header.data());
    if (sodium_memcmp(check.data(), &header[kParamsEnd], check.size()) != 0) {
        sodium_memzero(key.data(), key.size());
        fail(
            BackupError::Kind::WrongPassphrase,
            "A jelszó hibás: ezzel a jelszóval a biztonsági mentés nem nyitható ki (vagy a fejléce sérült).");
    }
    // The result is kept until the key is wiped, as fail() throws.
    const int ok = crypto_secretstream_xchacha20poly1305_init_pull(&state_, &header[kCheckEnd], key.data());
    sodium_memzero(key.data(), key.size());
    if (ok != 0) fail(BackupError::Kind::Damaged, "A biztonsági mentés sérült: a titkosítás fejléce hibás.");
    std::memcpy(additional_.data(), header.data(), additional_.size());
    sealed_.resize(kSealedChunk);
}

UnsealingSource::~UnsealingSource() {
    sodium_memzero(&state_, sizeof state_);
}

// Opens the next message into plain_, which read() must first have sized to kChunk, then trims it
// to the real length.
void UnsealingSource::pull() {
    const std::size_t got = ReadFully(in_, sealed_.data(), sealed_.size());
    if (got < crypto_secretstream_xchacha20poly1305_ABYTES)
        fail(BackupError::Kind::Truncated, "A biztonsági mentés csonka: a vége hiányzik.");
    unsigned long long length = 0;
    unsigned char tag = 0;
    if (crypto_secretstream_xchacha20poly1305_pull(
            &state_, reinterpret_cast<unsigned char*>(plain_.data()), &length, &tag,
            reinterpret_cast<const unsigned char*>(sealed_.data()), got,
            first_ ? additional_.data() : nullptr, first_ ? additional_.size() : 0) != 0) {
        // A cut inside a message leaves a short piece that cannot authenticate, so a short piece
        // is reported as truncation and a full one as damage.
        if (got < sealed_.size())
            fail(BackupError::Kind::Truncated,
                 "A biztonsági mentés csonka vagy sérült: az utolsó része nem hiteles.");
        fail(BackupError::Kind::Damaged, "A biztonsági mentés sérült: egy része nem hiteles (megváltozott).");
    }
    first_ = false;
    plain_.resize(static_cast<std::size_t>(length));
    taken_ = 0;
    // A final message of full size could have more bytes behind it, so the end of the input is
    // checked too.
    if (tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL) {
        char extra = 0;
        if (in_.read(&extra, 1) != 0)
            fail(BackupError::Kind::Damaged,
                 "A biztonsági mentés sérült: a titkosított adat után még adat áll.");
        ended_ = true;
    } else if (got < sealed_.size()) {
        // The sink sends non-final messages at full size, so a short one means the input ended
        // early.
        fail(BackupError::Kind::Truncated, "A biztonsági mentés csonka: a vége hiányzik.");
    }
}

std::size_t UnsealingSource::read(char* buffer, std::size_t size) {
    // A loop, because the final message may be empty: the second round then sees ended_ and
    // returns 0.
    while (taken_ == plain_.size()) {
        if (ended_) return 0;
        plain_.resize(kChunk);
        pull();
    }
    const std::size_t n = std::min(size, plain_.size() - taken_);
    std::memcpy(buffer, plain_.data() + taken_, n);
    taken_ += n;
    return n;
}

}  // namespace fkt::backup
