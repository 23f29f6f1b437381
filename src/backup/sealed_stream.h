#pragma once
// The encryption of a backup made with a passphrase. The file begins with a small header:
//
//   8  "FKTCRYPT"
//   1  version (1)
//   1  method (1: key from Argon2id, libsodium secretstream XChaCha20-Poly1305)
//   4  Argon2id passes, little-endian
//   4  Argon2id memory in KiB, little-endian
//   16 salt
//   16 key check: BLAKE2b-128 of the 34 bytes above, keyed with the derived key
//   24 secretstream header
//
// then the compressed archive as secretstream messages of 64 KiB (each 17 bytes longer), the last one tagged
// final and possibly shorter. The first message carries the header's first 50 bytes as additional data, so
// the header cannot be changed unseen. The key check tells a wrong passphrase from damage; a message that
// does not authenticate is damage; a stream without its final message is cut short.

#include <sodium.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "backup/byte_stream.h"

namespace fkt::backup {

inline constexpr std::string_view kSealedMagic = "FKTCRYPT";
inline constexpr std::size_t kSealedHeaderSize = 8 + 1 + 1 + 4 + 4 + 16 + 16 + 24;

// Argon2id's cost. The default is libsodium's "moderate" (3 passes, 256 MiB): a backup may be carried away
// and attacked offline. Tests use less.
struct KeyCost {
    std::uint32_t passes = crypto_pwhash_OPSLIMIT_MODERATE;
    std::uint32_t memoryKiB = crypto_pwhash_MEMLIMIT_MODERATE / 1024;
};
inline constexpr KeyCost kCheapKeyCost{crypto_pwhash_OPSLIMIT_MIN, 8 * 1024};
// The most a header may ask for: more would let a crafted file take the machine's memory or hours.
inline constexpr KeyCost kMaxKeyCost{64, 1024 * 1024};

class SealingSink : public ByteSink {
public:
    // Writes the header to out at once. passphrase: its bytes (UTF-8 as typed or as the file holds them).
    SealingSink(ByteSink& out, std::string_view passphrase, KeyCost cost = {});
    ~SealingSink() override;
    void write(std::string_view bytes) override;
    void finish() override;

private:
    void push(bool final);

    ByteSink& out_;
    crypto_secretstream_xchacha20poly1305_state state_;
    std::array<unsigned char, 50> additional_{};
    bool first_ = true;
    std::string plain_;
    std::string sealed_;
};

class UnsealingSource : public ByteSource {
public:
    // Reads the header from in and derives the key; throws BackupError (not a backup, a newer format, wrong
    // passphrase, a damaged header or one asking more than maxCost) before anything else is read.
    UnsealingSource(ByteSource& in, std::string_view passphrase, KeyCost maxCost = kMaxKeyCost);
    ~UnsealingSource() override;
    std::size_t read(char* buffer, std::size_t size) override;

private:
    void pull();

    ByteSource& in_;
    crypto_secretstream_xchacha20poly1305_state state_;
    std::array<unsigned char, 50> additional_{};
    bool first_ = true;
    bool ended_ = false;
    std::string sealed_;
    std::string plain_;
    std::size_t taken_ = 0;
};

}  // namespace fkt::backup
