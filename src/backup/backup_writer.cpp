#include "backup/backup_writer.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <ctime>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "backup/backup_error.h"
#include "backup/backup_reader.h"
#include "backup/byte_stream.h"
#include "backup/manifest.h"
#include "backup/tar_library.h"
#include "backup/tree.h"
#include "backup/tree_reading.h"
#include "model/paths.h"
#include "platform/atomic_file.h"
#include "platform/cp1250.h"
#include "platform/file_error.h"

namespace fs = std::filesystem;

namespace fkt::backup {
namespace {

struct ArchiveFree {
    void operator()(archive* a) const { Tar().archive_write_free(a); }
};

struct WriteContext {
    ByteSink& sink;
    std::exception_ptr failure;
};

la_ssize_t WriteCallback(archive* a, void* client, const void* buffer, size_t length) {
    auto* context = static_cast<WriteContext*>(client);
    try {
        context->sink.write(std::string_view(static_cast<const char*>(buffer), length));
        return static_cast<la_ssize_t>(length);
    } catch (...) {
        context->failure = std::current_exception();
        Tar().archive_set_error(a, EIO, "sink failed");
        return -1;
    }
}

class TarWriter {
public:
    TarWriter(ByteSink& sink, const std::string& shown)
        : context_{sink, {}}, shown_(shown), archive_(Tar().archive_write_new()) {
        if (!archive_) throw std::bad_alloc();
        archive* a = archive_.get();
        // GNU tar: names of any length stored as their bytes, with no conversion by the locale.
        if (Tar().archive_write_set_format_gnutar(a) != ARCHIVE_OK ||
            Tar().archive_write_set_bytes_in_last_block(a, 1) != ARCHIVE_OK ||
            Tar().archive_write_open2(a, &context_, nullptr, WriteCallback, nullptr, nullptr) != ARCHIVE_OK)
            Broken();
    }

    void Header(const std::string& path, bool folder, unsigned mode, std::uint64_t size,
                const timespec& mtime) {
        std::unique_ptr<archive_entry, decltype(Tar().archive_entry_free)> entry(Tar().archive_entry_new(),
                                                                                 Tar().archive_entry_free);
        Tar().archive_entry_set_pathname(entry.get(), path.c_str());
        Tar().archive_entry_set_filetype(entry.get(), folder ? AE_IFDIR : AE_IFREG);
        Tar().archive_entry_set_perm(entry.get(), mode);
        Tar().archive_entry_set_size(entry.get(), folder ? 0 : static_cast<la_int64_t>(size));
        Tar().archive_entry_set_mtime(entry.get(), mtime.tv_sec, mtime.tv_nsec);
        if (Tar().archive_write_header(archive_.get(), entry.get()) < ARCHIVE_WARN) Broken();
    }

    void Data(std::string_view bytes) {
        if (Tar().archive_write_data(archive_.get(), bytes.data(), bytes.size()) !=
            static_cast<la_ssize_t>(bytes.size()))
            Broken();
    }

    void Close() {
        if (Tar().archive_write_close(archive_.get()) != ARCHIVE_OK) Broken();
    }

private:
    [[noreturn]] void Broken() {
        if (context_.failure) std::rethrow_exception(context_.failure);
        const char* text = Tar().archive_error_string(archive_.get());
        throw BackupError(BackupError::Kind::Failed, hu("A biztonsági mentés nem készült el: ") + shown_ +
                                                         " (" + (text ? text : "tar") + ").");
    }

    WriteContext context_;
    std::string shown_;
    std::unique_ptr<archive, ArchiveFree> archive_;
};

// Writes the manifest and then the tree it lists into the archive, each file read a second time; a file that
// is no longer what the manifest says (its size, or its quick hash) ends the backup.
void WriteTree(int tree, const Declaration& declared, TarWriter& tar, BackupSummary& summary,
               const std::function<void(std::uint64_t)>& advance) {
    const Manifest& manifest = declared.manifest;
    tar.Header(std::string(kManifestName), false, 0600, FormatManifestSize(manifest),
               timespec{::time(nullptr), 0});
    FormatManifest(manifest, [&](std::string_view piece) { tar.Data(piece); });
    std::string block(kReadBlock, '\0');
    ReadAhead ahead(tree, declared);
    for (std::size_t i = 0; i < manifest.entries.size(); ++i) {
        const ManifestEntry& entry = manifest.entries[i];
        Opened& opened = ahead.take(i);
        tar.Header(entry.path, entry.folder, entry.mode, entry.size, opened.mtime);
        if (entry.folder) {
            ++summary.folders;
        } else if (opened.whole) {
            if (!opened.bytes.empty()) tar.Data(opened.bytes);
            advance(entry.size);
        } else {
            ahead.readRest(i, block, [&](std::string_view bytes) {
                tar.Data(bytes);
                advance(bytes.size());
            });
        }
        if (!entry.folder) {
            ++summary.files;
            summary.bytes += entry.size;
        }
        ahead.release(i);
    }
    tar.Close();
}

// The backup file as far as it has been written, read from the disk by the checking thread behind the
// writing, so that reading it back goes on beside the writing instead of after it; the writer's close is the
// end the reader sees. What is read is hashed, to be compared with what was written.
class ReadBehind : public ByteSource {
public:
    ReadBehind(int fd, std::string shown) : fd_(fd), shown_(std::move(shown)) {}
    // size: the bytes written so far.
    void wrote(std::uint64_t size) {
        const std::lock_guard lock(mutex_);
        written_ = size;
        changed_.notify_all();
    }
    void close() {
        const std::lock_guard lock(mutex_);
        closed_ = true;
        changed_.notify_all();
    }
    std::size_t read(char* buffer, std::size_t size) override {
        std::uint64_t ready = 0;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return closed_ || written_ > offset_; });
            ready = written_ - offset_;
        }
        if (ready == 0 || size == 0) return 0;
        for (;;) {
            const ssize_t n =
                ::pread(fd_, buffer, std::min<std::uint64_t>(size, ready), static_cast<off_t>(offset_));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw platform::FileError::fromErrno(shown_, errno);
            if (n == 0) DiffersFromWritten(shown_);  // the file is shorter than what was written into it
            offset_ += static_cast<std::uint64_t>(n);
            hash_.add(std::string_view(buffer, static_cast<std::size_t>(n)));
            return static_cast<std::size_t>(n);
        }
    }
    // Once the reader has ended.
    std::uint64_t consumed() const { return offset_; }
    XXH128_hash_t digest() const { return hash_.digest(); }

    [[noreturn]] static void DiffersFromWritten(const std::string& shown) {
        throw BackupError(BackupError::Kind::Failed,
                          hu("A biztonsági mentés visszaolvasva nem egyezik a kiírttal: ") + shown);
    }

private:
    int fd_;
    std::string shown_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t written_ = 0, offset_ = 0;
    bool closed_ = false;
    QuickHash hash_;
};

// What goes into the backup file: written to it, hashed, and told to the reader behind.
class CheckedFileSink : public ByteSink {
public:
    CheckedFileSink(ByteSink& file, ReadBehind& behind) : file_(file), behind_(behind) {}
    void write(std::string_view bytes) override {
        if (bytes.empty()) return;
        file_.write(bytes);
        hash_.add(bytes);
        size_ += bytes.size();
        behind_.wrote(size_);
    }
    void finish() override { file_.finish(); }
    XXH128_hash_t digest() const { return hash_.digest(); }
    std::uint64_t size() const { return size_; }

private:
    ByteSink& file_;
    ReadBehind& behind_;
    QuickHash hash_;
    std::uint64_t size_ = 0;
};

bool Inside(const fs::path& path, const fs::path& folder) {
    const fs::path rel = path.lexically_relative(folder);
    return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

BackupSummary WriteBackup(const platform::Drive& drive, const fs::path& target,
                          const BackupOptions& options) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium");
    const fs::path treePath = drive.hostPath(paths::InstallRoot);
    const std::string shown = drive.shownPath(target);
    Fd tree(::open(treePath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (tree.get() < 0)
        throw BackupError(
            BackupError::Kind::Failed,
            hu("Nincs mit menteni. ") + platform::FileError::fromErrno(paths::InstallRoot, errno).what());
    std::error_code ec;
    const fs::path folder = fs::weakly_canonical(fs::absolute(target).parent_path(), ec);
    if (Inside(folder, fs::weakly_canonical(treePath, ec)))
        throw BackupError(BackupError::Kind::Refused,
                          hu("A biztonsági mentés nem kerülhet az FKT mappájába (") + paths::InstallRoot +
                              hu("), mert a következő mentés azt is tartalmazná. Válasszon más helyet."));

    BackupSummary summary;
    // The first half of the work is the manifest's pass, told entry by entry; the second the writing, told
    // byte by byte (reading the backup back goes on beside it).
    std::uint64_t half = 1;
    const auto tell = [&](std::uint64_t done) {
        if (options.progress) options.progress(Stage::Writing, done, 2 * half);
    };
    const Declaration declared =
        DeclareTree(tree.get(), summary.skipped, [&](std::uint64_t done, std::uint64_t all) {
            half = all;
            tell(done);
        });
    std::uint64_t total = 0, written = 0;
    for (const ManifestEntry& e : declared.manifest.entries) total += e.size;
    const std::function<void(std::uint64_t)> advance = [&](std::uint64_t bytes) {
        written += bytes;
        tell(half + (total == 0 ? 0 : half * written / total));
    };

    // A kill leaves the temporary file to the next start's clean-up.
    platform::AtomicFile out(folder / target.filename(), shown, &drive);
    FdSink file(out.fd(), shown);
    Fd back(::open(out.temporary().c_str(), O_RDONLY | O_CLOEXEC));
    if (back.get() < 0) throw platform::FileError::fromErrno(shown, errno);
    ReadBehind behind(back.get(), shown);
    CheckedFileSink checked(file, behind);
    const bool withPassphrase = options.passphrase && !options.passphrase->empty();

    // The backup is read back from the disk as a restore would read it while it is written, by a thread of
    // its own: its compression, its seal, its tar, its manifest and every entry against the one written. The
    // contents were hashed as they were read from the tree; the compression's checksums (and the seal) prove
    // the backup holds those bytes, and the quick hash of all that was read back that they are the bytes
    // written.
    std::exception_ptr readFailure;
    std::thread reader([&] {
        try {
            CheckWrittenBackup(behind, withPassphrase ? options.passphrase : std::optional<std::string>(),
                               declared.manifest);
        } catch (...) {
            readFailure = std::current_exception();
        }
    });
    struct Joined {
        ReadBehind& behind;
        std::thread& reader;
        ~Joined() {
            behind.close();
            reader.join();
        }
    };
    {
        const Joined joined{behind, reader};
        std::optional<SealingSink> sealed;
        if (withPassphrase) sealed.emplace(checked, *options.passphrase, options.cost);
        ZstdSink compressed(sealed ? static_cast<ByteSink&>(*sealed) : checked);
        TarWriter tar(compressed, shown);
        WriteTree(tree.get(), declared, tar, summary, advance);
        compressed.finish();
    }
    if (readFailure) std::rethrow_exception(readFailure);
    if (behind.consumed() != checked.size() || !Same(behind.digest(), checked.digest()))
        ReadBehind::DiffersFromWritten(shown);
    CheckHoldsTree(tree.get(), declared.manifest);
    if (options.progress) options.progress(Stage::Checking, 1, 1);
    out.commit();
    return summary;
}

std::string BackupDoneText(const BackupSummary& summary, const std::string& shown, bool withPassphrase) {
    return hu("A biztonsági mentés elkészült, és visszaolvasva ép: ") + shown + " (" +
           std::to_string(summary.files) + hu(" fájl, ") + std::to_string(summary.folders) + hu(" mappa") +
           (withPassphrase ? hu(", jelszóval titkosítva") : std::string()) + ").";
}

}  // namespace fkt::backup
