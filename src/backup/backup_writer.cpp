#include "backup/backup_writer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_set>

#include "backup/backup_error.h"
#include "backup/backup_reader.h"
#include "backup/byte_stream.h"
#include "backup/manifest.h"
#include "backup/sha256.h"
#include "backup/tar_library.h"
#include "backup/tree.h"
#include "model/paths.h"
#include "platform/atomic_file.h"
#include "platform/cp1250.h"
#include "platform/file_error.h"

namespace fs = std::filesystem;

namespace fkt::backup {
namespace {

constexpr std::size_t kBlock = 64 * 1024;
// The threads that read and hash the tree for its manifest: the disk and the hash, not the processor count,
// bound how many help.
constexpr std::size_t kDeclareThreads = 4;
constexpr const char* kProgram = "FKT 1.0";

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// An entry of the tree as the walk found it; path relative to the tree ("" for the tree itself).
struct Found {
    std::string relative;
    bool folder = false;
};

std::string EntryPath(const std::string& relative) {
    return relative.empty() ? std::string(kTreeName) : std::string(kTreeName) + "/" + relative;
}

// A part of the tree could not be read: the backup would miss it, so there is none.
[[noreturn]] void Unreadable(const std::string& path, int error) {
    throw BackupError(BackupError::Kind::Failed,
                      hu("A biztonsági mentés nem készült el: ") +
                          platform::FileError::fromErrno(LogicalOfEntry(path), error).what());
}

[[noreturn]] void ChangedMeanwhile(const std::string& path) {
    throw BackupError(BackupError::Kind::Failed, hu("A biztonsági mentés nem készült el: a(z) ") +
                                                     LogicalOfEntry(path) +
                                                     hu(" mentés közben megváltozott. Próbálja újra."));
}

// The tree's folders and files handed to take, each folder before what it holds, names in byte order; other
// kinds, and names no restore takes (a backslash), go to skipped. total: the files' sizes, when sized
// (otherwise the kinds the listing gives are taken as they are). Any error of reading a folder or an entry's
// kind ends the backup; an entry removed meanwhile is no part of it.
using Take = std::function<void(const Found&)>;
void Walk(int folder, const std::string& relative, std::uint64_t& total, std::vector<std::string>& skipped,
          const Take& take, bool sized = true) {
    const int listingFd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* listing = listingFd < 0 ? nullptr : ::fdopendir(listingFd);
    if (!listing) {
        const int error = errno;
        if (listingFd >= 0) ::close(listingFd);
        Unreadable(EntryPath(relative), error);
    }
    std::vector<std::pair<std::string, unsigned char>> names;  // with the kind the listing gives
    for (;;) {
        errno = 0;
        const dirent* e = ::readdir(listing);
        if (!e) break;
        std::string name = e->d_name;
        if (name != "." && name != "..") names.emplace_back(std::move(name), e->d_type);
    }
    const int error = errno;
    ::closedir(listing);
    if (error != 0) Unreadable(EntryPath(relative), error);
    std::sort(names.begin(), names.end());
    for (const auto& [name, kind] : names) {
        const std::string child = relative.empty() ? name : relative + "/" + name;
        if (IsLeftOut(child)) continue;
        struct stat st {};
        if (!sized && (kind == DT_DIR || kind == DT_REG)) {
            st.st_mode = kind == DT_DIR ? S_IFDIR : S_IFREG;
        } else if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) continue;  // removed meanwhile, as a journal slot is at a save
            Unreadable(EntryPath(child), errno);
        }
        const bool takeable = name.find('\\') == std::string::npos;
        if (takeable && S_ISDIR(st.st_mode)) {
            Fd sub(::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (sub.get() < 0) {
                if (errno == ENOENT) continue;
                Unreadable(EntryPath(child), errno);
            }
            take({child, true});
            Walk(sub.get(), child, total, skipped, take, sized);
        } else if (takeable && S_ISREG(st.st_mode)) {
            take({child, false});
            total += static_cast<std::uint64_t>(st.st_size);
        } else {
            skipped.push_back(LogicalOfEntry(EntryPath(child)));
        }
    }
}

// Reads up to limit bytes of a file (its size when it was opened) through block, each piece handed to use;
// the bytes read, fewer when the file ends before.
template <class Use>
std::uint64_t ReadUpTo(int fd, std::uint64_t limit, std::string& block, const std::string& path, Use use) {
    std::uint64_t size = 0;
    while (size < limit) {
        const ssize_t n = ::read(fd, block.data(), std::min<std::uint64_t>(block.size(), limit - size));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Unreadable(path, errno);
        if (n == 0) break;
        use(std::string_view(block.data(), static_cast<std::size_t>(n)));
        size += static_cast<std::uint64_t>(n);
    }
    return size;
}

// Opens the tree's entries one after another, each below its folder as OpenBelow does, the folder kept open
// for the next entry: entries come folder by folder, so most take one openat.
class EntryOpener {
public:
    explicit EntryOpener(int tree) : tree_(tree) {}
    // -1 with errno on failure.
    int open(const std::string& relative, int flags) {
        const std::size_t slash = relative.rfind('/');
        if (relative.empty() || slash == std::string::npos) return OpenBelow(tree_, relative, flags);
        const std::string folder = relative.substr(0, slash);
        if (folder_.get() < 0 || folder != folderPath_) {
            folder_.reset(OpenBelow(tree_, folder, O_RDONLY | O_DIRECTORY));
            folderPath_ = folder;
            if (folder_.get() < 0) return -1;
        }
        return ::openat(folder_.get(), relative.c_str() + slash + 1, flags | O_NOFOLLOW | O_CLOEXEC);
    }

private:
    int tree_;
    Fd folder_;
    std::string folderPath_;
};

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

enum class Declared { Listed, Gone, Skipped };

// One entry of the walk as the manifest lists it: opened, and a file read and hashed.
Declared DeclareOne(EntryOpener& opener, const Found& item, std::string& block, ManifestEntry& entry,
                    std::atomic<std::uint64_t>& bytes) {
    const std::string path = EntryPath(item.relative);
    Fd fd(opener.open(item.relative, item.folder ? O_RDONLY | O_DIRECTORY : O_RDONLY | O_NONBLOCK));
    if (fd.get() < 0) {
        if (errno == ENOENT) return Declared::Gone;  // removed since the walk
        if (errno == ELOOP || errno == ENOTDIR) return Declared::Skipped;
        Unreadable(path, errno);
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) Unreadable(path, errno);
    if (item.folder != S_ISDIR(st.st_mode) || (!item.folder && !S_ISREG(st.st_mode)))
        return Declared::Skipped;
    entry.folder = item.folder;
    entry.mode = st.st_mode & 0777;
    entry.path = path;
    if (!item.folder) {
        Sha256Hasher hash;
        entry.size = ReadUpTo(fd.get(), static_cast<std::uint64_t>(st.st_size), block, path,
                              [&](std::string_view piece) {
                                  hash.add(piece);
                                  bytes += piece.size();
                              });
        entry.sha256 = hash.digest();
    }
    return Declared::Listed;
}

// The manifest of the tree as the walk found it: each entry opened and each file read and hashed once, by a
// few threads that take the entries a run of them at a time (so each mostly stays in one folder).
Manifest Declare(int tree, const std::vector<Found>& found, BackupSummary& summary,
                 const std::function<void(std::uint64_t)>& advance) {
    constexpr std::size_t kRun = 64;
    const std::size_t n = found.size();
    std::vector<ManifestEntry> entries(n);
    std::vector<Declared> declared(n, Declared::Gone);
    const unsigned threads = static_cast<unsigned>(std::clamp<std::size_t>(
        std::min<std::size_t>(std::thread::hardware_concurrency(), kDeclareThreads), 1, n / kRun + 1));
    std::atomic<std::size_t> next{0};
    std::atomic<std::uint64_t> bytes{0};
    std::vector<std::exception_ptr> failures(threads);
    const auto work = [&](unsigned thread) {
        EntryOpener opener(tree);
        std::string block(kBlock, '\0');
        std::uint64_t reported = 0;
        try {
            for (std::size_t start; (start = next.fetch_add(kRun)) < n;) {
                for (std::size_t i = start; i < std::min(n, start + kRun); ++i) {
                    declared[i] = DeclareOne(opener, found[i], block, entries[i], bytes);
                    if (thread != 0) continue;
                    const std::uint64_t now = bytes;  // progress is told on the caller's thread alone
                    advance(now - reported);
                    reported = now;
                }
            }
        } catch (...) {
            failures[thread] = std::current_exception();
            next = n;
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work, t);
    work(0);
    for (std::thread& t : pool) t.join();
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);

    Manifest manifest;
    manifest.program = kProgram;
    for (std::size_t i = 0; i < n; ++i) {
        if (declared[i] == Declared::Listed) manifest.entries.push_back(std::move(entries[i]));
        if (declared[i] == Declared::Skipped)
            summary.skipped.push_back(LogicalOfEntry(EntryPath(found[i].relative)));
    }
    return manifest;
}

// Writes the manifest and then the tree it lists into the archive; a file that is no longer what the
// manifest says ends the backup.
void WriteTree(int tree, const Manifest& manifest, TarWriter& tar, BackupSummary& summary,
               const std::function<void(std::uint64_t)>& advance) {
    const std::string text = FormatManifest(manifest);
    tar.Header(std::string(kManifestName), false, 0600, text.size(), timespec{::time(nullptr), 0});
    tar.Data(text);
    std::string block(kBlock, '\0');
    EntryOpener opener(tree);
    for (const ManifestEntry& entry : manifest.entries) {
        const std::string relative = entry.path == kTreeName ? "" : entry.path.substr(kTreeName.size() + 1);
        Fd fd(opener.open(relative, entry.folder ? O_RDONLY | O_DIRECTORY : O_RDONLY | O_NONBLOCK));
        if (fd.get() < 0) {
            if (errno == ENOENT || errno == ELOOP || errno == ENOTDIR) ChangedMeanwhile(entry.path);
            Unreadable(entry.path, errno);
        }
        struct stat st {};
        if (::fstat(fd.get(), &st) != 0) Unreadable(entry.path, errno);
        if (entry.folder != S_ISDIR(st.st_mode) ||
            (!entry.folder && static_cast<std::uint64_t>(st.st_size) != entry.size))
            ChangedMeanwhile(entry.path);
        tar.Header(entry.path, entry.folder, entry.mode, entry.size, st.st_mtim);
        if (entry.folder) {
            ++summary.folders;
            continue;
        }
        Sha256Hasher hash;
        std::uint64_t left = entry.size;
        ReadUpTo(fd.get(), entry.size, block, entry.path, [&](std::string_view bytes) {
            if (bytes.size() > left) ChangedMeanwhile(entry.path);
            left -= bytes.size();
            hash.add(bytes);
            tar.Data(bytes);
            advance(bytes.size());
        });
        if (left != 0 || hash.digest() != entry.sha256) ChangedMeanwhile(entry.path);
        ++summary.files;
        summary.bytes += entry.size;
    }
    tar.Close();
}

// The tree walked again once the backup is written: every entry it holds now must be in the manifest.
void CheckHoldsTree(int tree, const Manifest& manifest) {
    std::unordered_set<std::string_view> listed;
    listed.reserve(manifest.entries.size());
    for (const ManifestEntry& e : manifest.entries) listed.insert(e.path);
    std::uint64_t total = 0;
    std::vector<std::string> skipped;
    const Take check = [&](const Found& item) {
        const std::string path = EntryPath(item.relative);
        if (!listed.contains(path)) ChangedMeanwhile(path);
    };
    Walk(tree, "", total, skipped, check, false);
}

// The backup's bytes handed from the writing thread to the one that reads them as a restore would, a few
// pieces at a time, so that both go on at once. The reader's stop (it found a fault) makes the writer drop
// the rest; the writer's close is the end the reader sees.
class Pipe : public ByteSource {
public:
    void put(std::string_view bytes) {
        if (bytes.empty()) return;  // an empty piece would read as the end
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stopped_ || pieces_.size() < kPieces; });
        if (stopped_) return;
        pieces_.emplace_back(bytes);
        changed_.notify_all();
    }
    void close() {
        const std::lock_guard lock(mutex_);
        closed_ = true;
        changed_.notify_all();
    }
    void stop() {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
        changed_.notify_all();
    }
    std::size_t read(char* buffer, std::size_t size) override {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return closed_ || !pieces_.empty(); });
        if (pieces_.empty()) return 0;
        std::string& front = pieces_.front();
        const std::size_t n = std::min(size, front.size() - taken_);
        front.copy(buffer, n, taken_);
        taken_ += n;
        if (taken_ == front.size()) {
            pieces_.pop_front();
            taken_ = 0;
            changed_.notify_all();
        }
        return n;
    }

private:
    static constexpr std::size_t kPieces = 16;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> pieces_;
    std::size_t taken_ = 0;  // of the front piece
    bool closed_ = false, stopped_ = false;
};

// What goes into the backup file: written to it, hashed, and handed to the checking reader.
class CheckedFileSink : public ByteSink {
public:
    CheckedFileSink(ByteSink& file, Pipe& pipe) : file_(file), pipe_(pipe) {}
    void write(std::string_view bytes) override {
        file_.write(bytes);
        hash_.add(bytes);
        size_ += bytes.size();
        pipe_.put(bytes);
    }
    void finish() override {
        file_.finish();
        pipe_.close();
    }
    Sha256 digest() { return hash_.digest(); }
    std::uint64_t size() const { return size_; }

private:
    ByteSink& file_;
    Pipe& pipe_;
    Sha256Hasher hash_;
    std::uint64_t size_ = 0;
};

// The file as it reads back from the disk must be the bytes written: its size and SHA-256.
void CheckReadsBack(const fs::path& file, const std::string& shown, CheckedFileSink& written,
                    const Progress& progress) {
    Fd back(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (back.get() < 0) throw platform::FileError::fromErrno(shown, errno);
    FdSource source(back.get(), shown);
    Sha256Hasher hash;
    std::string block(kBlock, '\0');
    while (const std::size_t n = source.read(block.data(), block.size())) {
        hash.add(std::string_view(block.data(), n));
        if (progress) progress(Stage::Checking, source.consumed(), written.size());
    }
    if (source.consumed() != written.size() || hash.digest() != written.digest())
        throw BackupError(BackupError::Kind::Failed,
                          hu("A biztonsági mentés visszaolvasva nem egyezik a kiírttal: ") + shown);
}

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
    std::vector<Found> found{{"", true}};
    std::uint64_t total = 0;
    Walk(tree.get(), "", total, summary.skipped, [&](const Found& item) { found.push_back(item); });
    // Reading the tree twice (to hash, then to write) is the first half of the work, reading the backup
    // back the second.
    std::uint64_t done = 0;
    const std::function<void(std::uint64_t)> advance = [&](std::uint64_t bytes) {
        done += bytes;
        if (options.progress) options.progress(Stage::Writing, done, std::max(done, 2 * total));
    };
    const Manifest written = Declare(tree.get(), found, summary, advance);
    found = {};

    // A kill leaves the temporary file to the next start's clean-up.
    platform::AtomicFile out(folder / target.filename(), shown, &drive);
    FdSink file(out.fd(), shown);
    Pipe pipe;
    CheckedFileSink checked(file, pipe);
    const bool withPassphrase = options.passphrase && !options.passphrase->empty();

    // The backup is read as a restore would read it while it is written, by a thread of its own: its
    // compression, its seal, its tar and every entry against the manifest. The contents were hashed as they
    // were read from the tree; the compression's checksums (and the seal) prove the backup holds those bytes.
    std::optional<Manifest> read;
    std::exception_ptr readFailure;
    std::thread reader([&] {
        try {
            ReadLimits limits;
            limits.hashContent = false;
            read = ReadBackup(pipe, withPassphrase ? options.passphrase : std::optional<std::string>(), -1,
                              limits);
        } catch (...) {
            readFailure = std::current_exception();
        }
        pipe.stop();
    });
    struct Joined {
        Pipe& pipe;
        std::thread& reader;
        ~Joined() {
            pipe.close();
            reader.join();
        }
    };
    {
        const Joined joined{pipe, reader};
        std::optional<SealingSink> sealed;
        if (withPassphrase) sealed.emplace(checked, *options.passphrase, options.cost);
        ZstdSink compressed(sealed ? static_cast<ByteSink&>(*sealed) : checked);
        TarWriter tar(compressed, shown);
        WriteTree(tree.get(), written, tar, summary, advance);
        compressed.finish();
    }
    if (readFailure) std::rethrow_exception(readFailure);
    if (read != written)
        throw BackupError(BackupError::Kind::Failed,
                          hu("A biztonsági mentés visszaolvasva nem egyezik a kiírttal: ") + shown);
    CheckReadsBack(out.temporary(), shown, checked, options.progress);
    CheckHoldsTree(tree.get(), written);
    out.commit();
    return summary;
}

std::string BackupDoneText(const BackupSummary& summary, const std::string& shown, bool withPassphrase) {
    return hu("A biztonsági mentés elkészült, és visszaolvasva ép: ") + shown + " (" +
           std::to_string(summary.files) + hu(" fájl, ") + std::to_string(summary.folders) + hu(" mappa") +
           (withPassphrase ? hu(", jelszóval titkosítva") : std::string()) + ").";
}

}  // namespace fkt::backup
