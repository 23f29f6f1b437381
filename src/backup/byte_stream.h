#pragma once
// The layers a backup passes through, each a sink (writing) or a source (reading) stacked on the next: the
// tar archive, the zstd compression, the encryption when there is a passphrase, and the file.

#include <sodium.h>
#include <zstd.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "backup/sha256.h"

namespace fkt::backup {

class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void write(std::string_view bytes) = 0;
    // Everything has been written: a layer with a frame of its own writes its end and passes it on.
    virtual void finish() = 0;
};

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to size bytes into buffer; 0 only at the end. Throws BackupError for a layer that finds its input
    // damaged or cut short, FileError for a file that cannot be read.
    virtual std::size_t read(char* buffer, std::size_t size) = 0;
    // Starts again at the first byte, for a second pass over a file; false when the source cannot.
    virtual bool rewind() { return false; }
};

// Fills buffer from source as far as it can: fewer than size bytes only at the end.
std::size_t ReadFully(ByteSource& source, char* buffer, std::size_t size);

// An open file descriptor; shown is its name for messages (a logical path).
class FdSink : public ByteSink {
public:
    FdSink(int fd, std::string shown) : fd_(fd), shown_(std::move(shown)) {}
    void write(std::string_view bytes) override;
    void finish() override {}

private:
    int fd_;
    std::string shown_;
};

class FdSource : public ByteSource {
public:
    FdSource(int fd, std::string shown) : fd_(fd), shown_(std::move(shown)) {}
    std::size_t read(char* buffer, std::size_t size) override;
    bool rewind() override;
    // Bytes read so far.
    std::uint64_t consumed() const { return consumed_; }

private:
    int fd_;
    std::string shown_;
    std::uint64_t consumed_ = 0;
};

class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::string_view bytes) : whole_(bytes), bytes_(bytes) {}
    std::size_t read(char* buffer, std::size_t size) override;
    bool rewind() override {
        bytes_ = whole_;
        return true;
    }

private:
    std::string_view whole_, bytes_;
};

// Gives the bytes already taken from a source to tell its kind, then the rest of the source.
class PrefixSource : public ByteSource {
public:
    PrefixSource(std::string prefix, ByteSource& rest) : prefix_(std::move(prefix)), rest_(rest) {}
    std::size_t read(char* buffer, std::size_t size) override;

private:
    std::string prefix_;
    std::size_t taken_ = 0;
    ByteSource& rest_;
};

struct ZstdCompressorFree {
    void operator()(ZSTD_CCtx* c) const { ZSTD_freeCCtx(c); }
};
struct ZstdDecompressorFree {
    void operator()(ZSTD_DCtx* d) const { ZSTD_freeDCtx(d); }
};

// One zstd frame with its content checksum, then a skippable frame (which zstd tools pass over) holding the
// SHA-256 of the frame's bytes: the content checksum alone would miss a change in a field the decoder does
// not need (an unused header bit, a larger window), the trailer misses none.
class ZstdSink : public ByteSink {
public:
    explicit ZstdSink(ByteSink& out);
    void write(std::string_view bytes) override;
    void finish() override;

private:
    void run(std::string_view bytes, ZSTD_EndDirective mode);

    ByteSink& out_;
    std::unique_ptr<ZSTD_CCtx, ZstdCompressorFree> context_;
    std::string buffer_;
    Sha256Hasher hash_;
};

// Exactly what ZstdSink writes, whole, both checksums right, and nothing after it: anything else throws
// BackupError (damaged, or truncated when the input ends early).
class ZstdSource : public ByteSource {
public:
    explicit ZstdSource(ByteSource& in);
    std::size_t read(char* buffer, std::size_t size) override;

private:
    bool refill();
    void checkTrailer();

    ByteSource& in_;
    std::unique_ptr<ZSTD_DCtx, ZstdDecompressorFree> context_;
    std::string buffer_;
    ZSTD_inBuffer input_{nullptr, 0, 0};
    bool inputEnded_ = false;
    bool frameEnded_ = false;
    bool trailerChecked_ = false;
    Sha256Hasher hash_;
};

// The first bytes of a zstd frame.
inline constexpr std::string_view kZstdMagic = "\x28\xB5\x2F\xFD";

}  // namespace fkt::backup
