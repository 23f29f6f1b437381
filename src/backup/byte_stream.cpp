/*
 * Carries a backup's bytes between the archive and the file, layer by layer. While writing,
 * ZstdSink compresses what it is given, hashes the compressed bytes and hands them to the next
 * sink; finish() then closes the frame and adds the hash as a trailer. While reading, ZstdSource
 * undoes this and compares the trailer once the frame has ended. The caller must therefore read on
 * until 0 comes back, since the last content bytes are handed out before that comparison.
 */
#include "backup/byte_stream.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "backup/backup_error.h"
#include "platform/cp1250.h"
#include "platform/file_error.h"

namespace fkt::backup {
namespace {

// A skippable frame (magic 0x184D2A50) of 32 bytes: the SHA-256 of the zstd frame before it.
constexpr std::string_view kTrailerHead("\x50\x2A\x4D\x18\x20\x00\x00\x00", 8);
constexpr int kCompressionThreads = 2;
// 8 bytes of head and 32 of digest, 40 in all.
constexpr std::size_t kTrailerSize = kTrailerHead.size() + std::tuple_size_v<Sha256>;

// The decoder's own reason (zstdError) tells the user nothing more.
[[noreturn]] void damaged(const char* /*zstdError*/) {
    throw BackupError(BackupError::Kind::Damaged,
                      hu("A biztonsági mentés sérült, nem állítható vissza. Az adatok nem változtak."));
}

}  // namespace

// One read may give fewer bytes than asked for, as PrefixSource does where its prefix ends, so
// only a read of 0 is taken as the end.
std::size_t ReadFully(ByteSource& source, char* buffer, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const std::size_t n = source.read(buffer + got, size - got);
        if (n == 0) break;
        got += n;
    }
    return got;
}

void FdSink::write(std::string_view bytes) {
    while (!bytes.empty()) {
        // The system may take only part of the bytes: if 60 of 100 are written, the next round
        // offers the last 40.
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            throw platform::FileError::fromErrno(shown_, errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

std::size_t FdSource::read(char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, size);
        if (n >= 0) {
            consumed_ += static_cast<std::uint64_t>(n);
            return static_cast<std::size_t>(n);
        }
        // A read interrupted by a signal is repeated; returning 0 for it would look like the end
        // of the file.
        if (errno != EINTR) throw platform::FileError::fromErrno(shown_, errno);
    }
}

bool FdSource::rewind() {
    // A pipe cannot seek: the answer is then false and consumed_ keeps its count.
    if (::lseek(fd_, 0, SEEK_SET) != 0) return false;
    consumed_ = 0;
    return true;
}

std::size_t MemorySource::read(char* buffer, std::size_t size) {
    const std::size_t n = std::min(size, bytes_.size());
    std::memcpy(buffer, bytes_.data(), n);
    bytes_.remove_prefix(n);
    return n;
}

// One call does not join the prefix and the rest: with a prefix of 4 bytes and a size of 10, the
// first call gives 4 and the next goes to rest_.
std::size_t PrefixSource::read(char* buffer, std::size_t size) {
    if (taken_ < prefix_.size()) {
        const std::size_t n = std::min(size, prefix_.size() - taken_);
        std::memcpy(buffer, prefix_.data() + taken_, n);
        taken_ += n;
        return n;
    }
    return rest_.read(buffer, size);
}

ZstdSink::ZstdSink(ByteSink& out)
    : out_(out), context_(ZSTD_createCCtx()), buffer_(ZSTD_CStreamOutSize(), '\0') {
    if (!context_) throw std::bad_alloc();
    ZSTD_CCtx_setParameter(context_.get(), ZSTD_c_compressionLevel, 3);
    ZSTD_CCtx_setParameter(context_.get(), ZSTD_c_checksumFlag, 1);
    // Compressed by worker threads beside the ones reading the tree, as a pipe into zstd would be. One
    // (what `zstd -3` takes) sets the pace of a backup of many small files once their reading is spread over
    // threads of its own; two keep up with it, and each costs some 11 MB of buffers. A library built without
    // threads refuses the setting and compresses in this one. The frame is the same for any number.
    ZSTD_CCtx_setParameter(context_.get(), ZSTD_c_nbWorkers, kCompressionThreads);
}

void ZstdSink::run(std::string_view bytes, ZSTD_EndDirective mode) {
    ZSTD_inBuffer input{bytes.data(), bytes.size(), 0};
    for (;;) {
        ZSTD_outBuffer output{buffer_.data(), buffer_.size(), 0};
        const std::size_t left = ZSTD_compressStream2(context_.get(), &output, &input, mode);
        if (ZSTD_isError(left)) throw std::runtime_error(ZSTD_getErrorName(left));
        hash_.add(std::string_view(buffer_.data(), output.pos));
        out_.write(std::string_view(buffer_.data(), output.pos));
        // While continuing, it is enough that the input was taken in, though the compressor may
        // still hold some back. At the end left must reach 0, or the frame's tail would stay
        // inside.
        const bool done = mode == ZSTD_e_end ? left == 0 : input.pos == input.size;
        if (done) return;
    }
}

void ZstdSink::write(std::string_view bytes) {
    run(bytes, ZSTD_e_continue);
}

// Call it once, after the last write. The trailer goes straight to out_, past hash_, because the
// digest covers the frame alone.
void ZstdSink::finish() {
    run({}, ZSTD_e_end);
    std::string trailer(kTrailerHead);
    const Sha256 digest = hash_.digest();
    trailer.append(reinterpret_cast<const char*>(digest.data()), digest.size());
    out_.write(trailer);
    out_.finish();
}

ZstdSource::ZstdSource(ByteSource& in)
    : in_(in), context_(ZSTD_createDCtx()), buffer_(ZSTD_DStreamInSize(), '\0') {
    if (!context_) throw std::bad_alloc();
    // The window a frame may ask for is bounded (128 MiB), so a crafted frame cannot claim the memory.
    ZSTD_DCtx_setParameter(context_.get(), ZSTD_d_windowLogMax, 27);
}

// Overwrites buffer_, so it may run only when input_ is used up.
bool ZstdSource::refill() {
    const std::size_t n = in_.read(buffer_.data(), buffer_.size());
    input_ = {buffer_.data(), n, 0};
    if (n == 0) inputEnded_ = true;
    return n != 0;
}

void ZstdSource::checkTrailer() {
    std::string trailer(kTrailerSize, '\0');
    // The decoder stops at the frame's end, so buffer_ may already hold part of the trailer: with
    // 10 bytes left there, the other 30 come from in_.
    const std::size_t buffered = std::min(kTrailerSize, input_.size - input_.pos);
    std::memcpy(trailer.data(), buffer_.data() + input_.pos, buffered);
    input_.pos += buffered;
    const std::size_t got = buffered + ReadFully(in_, trailer.data() + buffered, kTrailerSize - buffered);
    if (got < kTrailerSize)
        throw BackupError(BackupError::Kind::Truncated,
                          hu("A biztonsági mentés csonka: a vége hiányzik (az ellenőrző összege)."));
    const Sha256 digest = hash_.digest();
    if (!trailer.starts_with(kTrailerHead) ||
        std::memcmp(digest.data(), trailer.data() + kTrailerHead.size(), digest.size()) != 0)
        throw BackupError(
            BackupError::Kind::Damaged,
            hu("A biztonsági mentés sérült: az ellenőrző összege nem egyezik (egy bájtja megváltozott)."));
    char extra = 0;
    if (input_.pos < input_.size || in_.read(&extra, 1) != 0)
        throw BackupError(BackupError::Kind::Damaged,
                          hu("A biztonsági mentés sérült: a vége után még adat áll."));
    trailerChecked_ = true;
}

std::size_t ZstdSource::read(char* buffer, std::size_t size) {
    ZSTD_outBuffer output{buffer, size, 0};
    // The decoder can take input without giving output yet; the loop goes on, as 0 would tell the
    // caller that the end was reached.
    while (output.pos == 0 && size != 0) {
        if (frameEnded_) {
            if (!trailerChecked_) checkTrailer();
            return 0;
        }
        if (input_.pos == input_.size && !inputEnded_) refill();
        const std::size_t before = input_.pos;
        const std::size_t left = ZSTD_decompressStream(context_.get(), &output, &input_);
        if (ZSTD_isError(left)) damaged(ZSTD_getErrorName(left));
        // Only the bytes the decoder took are hashed, which keeps trailer bytes in the same buffer
        // out of the digest.
        hash_.add(std::string_view(buffer_.data() + before, input_.pos - before));
        if (left == 0) {
            frameEnded_ = true;
        } else if (inputEnded_ && output.pos == 0 && input_.pos == input_.size) {
            // The decoder may still hold output when the input has ended, so the backup counts as
            // cut short only after a round that yields nothing.
            throw BackupError(
                BackupError::Kind::Truncated,
                hu("A biztonsági mentés csonka: a vége hiányzik (a tömörített adat befejezetlen)."));
        }
    }
    return output.pos;
}

}  // namespace fkt::backup
