#include "backup/sha256.h"

#include <openssl/evp.h>

#include <new>
#include <stdexcept>

namespace fkt::backup {
namespace {

// Fetched once: EVP_sha256() at every start looks the algorithm up again under the provider store's lock,
// which the hashing threads of a backup then took turns at (5 % of a backup's samples). Null when the
// library has none, which fails the start of a digest.
const EVP_MD* Algorithm() {
    static EVP_MD* const algorithm = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return algorithm;
}

}  // namespace

Sha256Hasher::Sha256Hasher() : context_(EVP_MD_CTX_new()) {
    if (!context_) throw std::bad_alloc();
    if (EVP_DigestInit_ex2(context_, Algorithm(), nullptr) != 1) {
        EVP_MD_CTX_free(context_);
        throw std::runtime_error("SHA-256");
    }
}

Sha256Hasher::~Sha256Hasher() {
    EVP_MD_CTX_free(context_);
}

void Sha256Hasher::add(std::string_view bytes) {
    if (EVP_DigestUpdate(context_, bytes.data(), bytes.size()) != 1) throw std::runtime_error("SHA-256");
}

Sha256 Sha256Hasher::digest() {
    Sha256 d{};
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(context_, d.data(), &size) != 1 || size != d.size() ||
        EVP_DigestInit_ex2(context_, Algorithm(), nullptr) != 1)
        throw std::runtime_error("SHA-256");
    return d;
}

}  // namespace fkt::backup
