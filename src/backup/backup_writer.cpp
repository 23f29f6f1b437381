#include "backup/backup_writer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>

#include <algorithm>
#include <atomic>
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
constexpr std::size_t kMaxEntryPath = 4096;  // as IsValidEntryPath takes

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
// kinds, and names no restore takes (a backslash), go to skipped. The kinds are those the listing gives
// (an entry is looked at only when it gives none, or a kind no backup takes): the manifest's pass opens and
// checks each entry anyway. Any error of reading a folder or an entry's kind ends the backup; an entry
// removed meanwhile is no part of it.
using Take = std::function<void(const Found&)>;
void Walk(int folder, const std::string& relative, std::vector<std::string>& skipped, const Take& take) {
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
        if (kind == DT_DIR || kind == DT_REG) {
            st.st_mode = kind == DT_DIR ? S_IFDIR : S_IFREG;
        } else if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) continue;  // removed meanwhile, as a journal slot is at a save
            Unreadable(EntryPath(child), errno);
        }
        // A restore takes no backslash (the drive reads it as a separator) and no path beyond 4096 bytes.
        const bool takeable =
            name.find('\\') == std::string::npos && EntryPath(child).size() <= kMaxEntryPath;
        if (takeable && S_ISDIR(st.st_mode)) {
            Fd sub(::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (sub.get() < 0) {
                if (errno == ENOENT) continue;
                Unreadable(EntryPath(child), errno);
            }
            take({child, true});
            Walk(sub.get(), child, skipped, take);
        } else if (takeable && S_ISREG(st.st_mode)) {
            take({child, false});
        } else {
            skipped.push_back(LogicalOfEntry(EntryPath(child)));
        }
    }
}

// XXH3 of 128 bits, ten times SHA-256's speed: whether bytes read a second time, or written and read back,
// are the same bytes. Nobody chooses those bytes to defeat it (the manifest's SHA-256 stays the content's
// proof); a chance agreement of two different contents is one in 2^128.
class QuickHash {
public:
    QuickHash() : state_(XXH3_createState()) {
        if (!state_) throw std::bad_alloc();
        restart();
    }
    void add(std::string_view bytes) { XXH3_128bits_update(state_.get(), bytes.data(), bytes.size()); }
    XXH128_hash_t digest() const { return XXH3_128bits_digest(state_.get()); }
    void restart() { XXH3_128bits_reset(state_.get()); }

private:
    struct Free {
        void operator()(XXH3_state_t* state) const { XXH3_freeState(state); }
    };
    std::unique_ptr<XXH3_state_t, Free> state_;
};

bool Same(const XXH128_hash_t& a, const XXH128_hash_t& b) {
    return XXH128_isEqual(a, b) != 0;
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

// What a thread of the manifest's pass keeps from one file to the next.
struct Hashers {
    Sha256Hasher sha256;
    QuickHash quick;
    std::string block = std::string(kBlock, '\0');
};

// The relative path below the tree of a manifest's path ("" for the tree itself).
std::string RelativeOf(const std::string& path) {
    return path == kTreeName ? std::string() : path.substr(kTreeName.size() + 1);
}

// One entry of the walk (its path and kind already in entry) as the manifest lists it: opened, and a file
// read and hashed, check its quick hash for the second reading.
Declared DeclareOne(EntryOpener& opener, Hashers& hashers, ManifestEntry& entry, XXH128_hash_t& check) {
    Fd fd(opener.open(RelativeOf(entry.path), entry.folder ? O_RDONLY | O_DIRECTORY : O_RDONLY | O_NONBLOCK));
    if (fd.get() < 0) {
        if (errno == ENOENT) return Declared::Gone;  // removed since the walk
        if (errno == ELOOP || errno == ENOTDIR) return Declared::Skipped;
        Unreadable(entry.path, errno);
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) Unreadable(entry.path, errno);
    if (entry.folder != S_ISDIR(st.st_mode) || (!entry.folder && !S_ISREG(st.st_mode)))
        return Declared::Skipped;
    entry.mode = st.st_mode & 0777;
    if (!entry.folder) {
        hashers.quick.restart();
        entry.size = ReadUpTo(fd.get(), static_cast<std::uint64_t>(st.st_size), hashers.block, entry.path,
                              [&](std::string_view piece) {
                                  hashers.sha256.add(piece);
                                  hashers.quick.add(piece);
                              });
        entry.sha256 = hashers.sha256.digest();
        check = hashers.quick.digest();
    }
    return Declared::Listed;
}

// The manifest, and for each of its entries the quick hash of the content it lists (nothing for a folder).
struct Declaration {
    Manifest manifest;
    std::vector<XXH128_hash_t> checks;
};

// The manifest of the tree as the walk found it (entries: each with its path and kind): each entry opened and
// each file read and hashed once, by a few threads that take the entries a run of them at a time (so each
// mostly stays in one folder). told: the entries done so far, on the caller's thread.
Declaration Declare(int tree, std::vector<ManifestEntry> entries, BackupSummary& summary,
                    const std::function<void(std::uint64_t)>& told) {
    constexpr std::size_t kRun = 64;
    const std::size_t n = entries.size();
    Declaration declaration;
    declaration.checks.resize(n);
    std::vector<Declared> declared(n, Declared::Gone);
    const unsigned threads = static_cast<unsigned>(std::clamp<std::size_t>(
        std::min<std::size_t>(std::thread::hardware_concurrency(), kDeclareThreads), 1, n / kRun + 1));
    std::atomic<std::size_t> next{0}, done{0};
    std::vector<std::exception_ptr> failures(threads);
    const auto work = [&](unsigned thread) {
        EntryOpener opener(tree);
        Hashers hashers;
        try {
            for (std::size_t start; (start = next.fetch_add(kRun)) < n;) {
                const std::size_t end = std::min(n, start + kRun);
                for (std::size_t i = start; i < end; ++i)
                    declared[i] = DeclareOne(opener, hashers, entries[i], declaration.checks[i]);
                done += end - start;
                if (thread == 0) told(done);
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

    std::size_t kept = 0;  // the listed entries moved to the front, in their order
    for (std::size_t i = 0; i < n; ++i) {
        if (declared[i] == Declared::Skipped) summary.skipped.push_back(LogicalOfEntry(entries[i].path));
        if (declared[i] != Declared::Listed) continue;
        if (kept != i) {
            entries[kept] = std::move(entries[i]);
            declaration.checks[kept] = declaration.checks[i];
        }
        ++kept;
    }
    entries.resize(kept);
    declaration.checks.resize(kept);
    declaration.manifest.program = kProgram;
    declaration.manifest.entries = std::move(entries);
    return declaration;
}

// An entry of the manifest opened for the writing and checked against its line: its kind and size, and a
// small file read whole and compared with its quick hash; a larger one is left open to be read as it is
// written.
struct Opened {
    Fd fd;
    timespec mtime{};
    bool whole = false;
    std::string bytes;  // a small file's content
};

void OpenForWriting(EntryOpener& opener, const ManifestEntry& entry, const XXH128_hash_t& check,
                    QuickHash& quick, Opened& out) {
    out.fd.reset(
        opener.open(RelativeOf(entry.path), entry.folder ? O_RDONLY | O_DIRECTORY : O_RDONLY | O_NONBLOCK));
    if (out.fd.get() < 0) {
        if (errno == ENOENT || errno == ELOOP || errno == ENOTDIR) ChangedMeanwhile(entry.path);
        Unreadable(entry.path, errno);
    }
    struct stat st {};
    if (::fstat(out.fd.get(), &st) != 0) Unreadable(entry.path, errno);
    if (entry.folder != S_ISDIR(st.st_mode) ||
        (!entry.folder && static_cast<std::uint64_t>(st.st_size) != entry.size))
        ChangedMeanwhile(entry.path);
    out.mtime = st.st_mtim;
    out.whole = entry.folder || entry.size <= kBlock;
    out.bytes.clear();
    if (entry.folder || !out.whole) return;
    out.bytes.resize(static_cast<std::size_t>(entry.size));
    std::size_t got = 0;
    while (got < out.bytes.size()) {
        const ssize_t n = ::read(out.fd.get(), out.bytes.data() + got, out.bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Unreadable(entry.path, errno);
        if (n == 0) ChangedMeanwhile(entry.path);
        got += static_cast<std::size_t>(n);
    }
    out.fd.reset();
    quick.restart();
    quick.add(out.bytes);
    if (!Same(quick.digest(), check)) ChangedMeanwhile(entry.path);
}

// The entries of the manifest opened (and the small files read) ahead of the writing by a few threads, a run
// of them at a time in the manifest's order, so that the writing thread only frames and compresses: opening
// and reading 100,000 small files was most of its time. At most kRuns runs are held, each entry at most
// kBlock bytes. What failed for an entry is thrown when the writing reaches it, so the first entry in the
// manifest's order that fails ends the backup, as if it were read there.
class ReadAhead {
public:
    ReadAhead(int tree, const Declaration& declared) : tree_(tree), declared_(declared), runs_(kRuns) {
        for (unsigned t = 0; t < kThreads; ++t) threads_.emplace_back([this] { work(); });
    }
    ~ReadAhead() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        freed_.notify_all();
        for (std::thread& t : threads_) t.join();
    }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Entry i, each in turn; throws what failed for it.
    Opened& take(std::size_t i) {
        Run& run = runs_[(i / kRun) % kRuns];
        if (i % kRun == 0) {
            std::unique_lock lock(mutex_);
            filled_.wait(lock, [&] { return run.ready; });
        }
        if (run.failure && i == run.failed) std::rethrow_exception(run.failure);
        return run.opened[i % kRun];
    }
    // Done with entry i, each in turn: the last of a run frees its place for a later run.
    void release(std::size_t i) {
        Run& run = runs_[(i / kRun) % kRuns];
        run.opened[i % kRun].fd.reset();
        if ((i + 1) % kRun != 0 && i + 1 != declared_.manifest.entries.size()) return;
        {
            const std::lock_guard lock(mutex_);
            run.ready = false;
            run.failure = nullptr;
            released_ = i / kRun + 1;
        }
        freed_.notify_all();
    }

private:
    static constexpr std::size_t kRuns = 8, kRun = 16;
    static constexpr unsigned kThreads = 3;
    struct Run {
        std::vector<Opened> opened = std::vector<Opened>(kRun);
        std::exception_ptr failure;  // of entry failed, after which nothing of the run is read
        std::size_t failed = 0;
        bool ready = false;
    };

    void work() {
        EntryOpener opener(tree_);
        QuickHash quick;
        const std::vector<ManifestEntry>& entries = declared_.manifest.entries;
        for (std::size_t number; (number = next_.fetch_add(1)) * kRun < entries.size();) {
            Run& run = runs_[number % kRuns];
            {
                std::unique_lock lock(mutex_);
                freed_.wait(lock, [&] { return stop_ || number < released_ + kRuns; });
                if (stop_) return;
            }
            std::exception_ptr failure;
            std::size_t i = number * kRun;
            try {
                for (; i < std::min(entries.size(), (number + 1) * kRun); ++i)
                    OpenForWriting(opener, entries[i], declared_.checks[i], quick, run.opened[i % kRun]);
            } catch (...) {
                failure = std::current_exception();
            }
            {
                const std::lock_guard lock(mutex_);
                run.failure = failure;
                run.failed = i;
                run.ready = true;
            }
            filled_.notify_all();
        }
    }

    int tree_;
    const Declaration& declared_;
    std::vector<Run> runs_;
    std::atomic<std::size_t> next_{0};  // the next run to read
    std::mutex mutex_;
    std::condition_variable filled_, freed_;
    std::size_t released_ = 0;  // runs before it are done with
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

// Writes the manifest and then the tree it lists into the archive, each file read a second time; a file that
// is no longer what the manifest says (its size, or its quick hash) ends the backup.
void WriteTree(int tree, const Declaration& declared, TarWriter& tar, BackupSummary& summary,
               const std::function<void(std::uint64_t)>& advance) {
    const Manifest& manifest = declared.manifest;
    tar.Header(std::string(kManifestName), false, 0600, FormatManifestSize(manifest),
               timespec{::time(nullptr), 0});
    FormatManifest(manifest, [&](std::string_view piece) { tar.Data(piece); });
    std::string block(kBlock, '\0');
    QuickHash quick;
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
            quick.restart();
            const std::uint64_t size =
                ReadUpTo(opened.fd.get(), entry.size, block, entry.path, [&](std::string_view bytes) {
                    quick.add(bytes);
                    tar.Data(bytes);
                    advance(bytes.size());
                });
            if (size != entry.size || !Same(quick.digest(), declared.checks[i])) ChangedMeanwhile(entry.path);
        }
        if (!entry.folder) {
            ++summary.files;
            summary.bytes += entry.size;
        }
        ahead.release(i);
    }
    tar.Close();
}

// The tree walked again once the backup is written: every entry it holds now must be in the manifest. Both
// walks give the entries in the same order, so the manifest is followed along with the walk.
void CheckHoldsTree(int tree, const Manifest& manifest) {
    std::size_t next = 0;
    std::vector<std::string> skipped;
    const Take check = [&](const Found& item) {
        const std::string path = EntryPath(item.relative);
        while (next < manifest.entries.size() && manifest.entries[next].path != path) ++next;
        if (next == manifest.entries.size()) ChangedMeanwhile(path);
        ++next;
    };
    Walk(tree, "", skipped, check);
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
    std::vector<ManifestEntry> found{{true, 0, 0, {}, std::string(kTreeName)}};
    Walk(tree.get(), "", summary.skipped, [&](const Found& item) {
        found.push_back({item.folder, 0, 0, {}, EntryPath(item.relative)});
    });
    // The first half of the work is the manifest's pass, told entry by entry; the second the writing, told
    // byte by byte (reading the backup back goes on beside it).
    const std::uint64_t half = found.size();
    const auto tell = [&](std::uint64_t done) {
        if (options.progress) options.progress(Stage::Writing, done, 2 * half);
    };
    const Declaration declared = Declare(tree.get(), std::move(found), summary, tell);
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
