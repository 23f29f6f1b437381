#include "backup/tree_reading.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <exception>

#include "backup/backup_error.h"
#include "backup/sha256.h"
#include "backup/tree.h"
#include "platform/cp1250.h"
#include "platform/file_error.h"

namespace fkt::backup {
namespace {

// The threads that read and hash the tree for its manifest: the disk and the hash, not the processor count,
// bound how many help.
constexpr std::size_t kDeclareThreads = 4;
constexpr const char* kProgram = "FKT 1.0";
constexpr std::size_t kMaxEntryPath = 4096;  // as IsValidEntryPath takes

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

enum class Declared { Listed, Gone, Skipped };

// What a thread of the manifest's pass keeps from one file to the next.
struct Hashers {
    Sha256Hasher sha256;
    QuickHash quick;
    std::string block = std::string(kReadBlock, '\0');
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

// The manifest of the tree as the walk found it (entries: each with its path and kind): each entry opened and
// each file read and hashed once, by a few threads that take the entries a run of them at a time (so each
// mostly stays in one folder). told: the entries done so far, on the caller's thread.
Declaration Declare(int tree, std::vector<ManifestEntry> entries, std::vector<std::string>& skipped,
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
        if (declared[i] == Declared::Skipped) skipped.push_back(LogicalOfEntry(entries[i].path));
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
    out.whole = entry.folder || entry.size <= kReadBlock;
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

}  // namespace

bool Same(const XXH128_hash_t& a, const XXH128_hash_t& b) {
    return XXH128_isEqual(a, b) != 0;
}

Declaration DeclareTree(int tree, std::vector<std::string>& skipped,
                        const std::function<void(std::uint64_t, std::uint64_t)>& told) {
    std::vector<ManifestEntry> found{{true, 0, 0, {}, std::string(kTreeName)}};
    Walk(tree, "", skipped, [&](const Found& item) {
        found.push_back({item.folder, 0, 0, {}, EntryPath(item.relative)});
    });
    const std::uint64_t total = found.size();
    return Declare(tree, std::move(found), skipped, [&](std::uint64_t done) { told(done, total); });
}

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

ReadAhead::ReadAhead(int tree, const Declaration& declared) : tree_(tree), declared_(declared), runs_(kRuns) {
    for (unsigned t = 0; t < kThreads; ++t) threads_.emplace_back([this] { work(); });
}

ReadAhead::~ReadAhead() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    freed_.notify_all();
    for (std::thread& t : threads_) t.join();
}

Opened& ReadAhead::take(std::size_t i) {
    Run& run = runs_[(i / kRun) % kRuns];
    if (i % kRun == 0) {
        std::unique_lock lock(mutex_);
        filled_.wait(lock, [&] { return run.ready; });
    }
    if (run.failure && i == run.failed) std::rethrow_exception(run.failure);
    return run.opened[i % kRun];
}

void ReadAhead::readRest(std::size_t i, std::string& block,
                         const std::function<void(std::string_view)>& use) {
    const ManifestEntry& entry = declared_.manifest.entries[i];
    quick_.restart();
    const std::uint64_t size = ReadUpTo(runs_[(i / kRun) % kRuns].opened[i % kRun].fd.get(), entry.size,
                                        block, entry.path, [&](std::string_view bytes) {
                                            quick_.add(bytes);
                                            use(bytes);
                                        });
    if (size != entry.size || !Same(quick_.digest(), declared_.checks[i])) ChangedMeanwhile(entry.path);
}

void ReadAhead::release(std::size_t i) {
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

void ReadAhead::work() {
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

}  // namespace fkt::backup
