#pragma once
// SHA-256 of a stream of bytes, by OpenSSL's libcrypto, which uses the processor's SHA instructions where it
// has them (several times libsodium's portable code): the manifest's checksums and the frame trailer's.

#include <string_view>

#include "backup/manifest.h"

struct evp_md_ctx_st;

namespace fkt::backup {

class Sha256Hasher {
public:
    Sha256Hasher();
    ~Sha256Hasher();
    Sha256Hasher(const Sha256Hasher&) = delete;
    Sha256Hasher& operator=(const Sha256Hasher&) = delete;

    void add(std::string_view bytes);
    // The digest of everything added since the start or the last digest(); then starts anew.
    Sha256 digest();

private:
    evp_md_ctx_st* context_;
};

}  // namespace fkt::backup
