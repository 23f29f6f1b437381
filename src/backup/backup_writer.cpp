#include "backup/backup_writer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <exception>
#include <memory>
#include <unordered_set>

#include "backup/backup_error.h"
#include "backup/backup_reader.h"
#include "backup/byte_stream.h"
#include "backup/manifest.h"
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

// The tree's folders and files, each folder before what it holds, names in byte order; other kinds, and
// names no restore takes (a backslash), go to skipped. total: the files' sizes. Any error of reading a
// folder or an entry's kind ends the backup; an entry removed meanwhile is no part of it.
void Walk(int folder, const std::string& relative, std::vector<Found>& found, std::uint64_t& total,
          std::vector<std::string>& skipped) {
    const int listingFd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* listing = listingFd < 0 ? nullptr : ::fdopendir(listingFd);
    if (!listing) {
        const int error = errno;
        if (listingFd >= 0) ::close(listingFd);
        Unreadable(EntryPath(relative), error);
    }
    std::vector<std::string> names;
    for (;;) {
        errno = 0;
        const dirent* e = ::readdir(listing);
        if (!e) break;
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    const int error = errno;
    ::closedir(listing);
    if (error != 0) Unreadable(EntryPath(relative), error);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string child = relative.empty() ? name : relative + "/" + name;
        if (IsLeftOut(child)) continue;
        struct stat st {};
        if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) continue;  // removed meanwhile, as a journal slot is at a save
            Unreadable(EntryPath(child), errno);
        }
        if (name.find('\\') != std::string::npos) {
            skipped.push_back(LogicalOfEntry(EntryPath(child)));
        } else if (S_ISDIR(st.st_mode)) {
            Fd sub(::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (sub.get() < 0) {
                if (errno == ENOENT) continue;
                Unreadable(EntryPath(child), errno);
            }
            found.push_back({child, true});
            Walk(sub.get(), child, found, total, skipped);
        } else if (S_ISREG(st.st_mode)) {
            found.push_back({child, false});
            total += static_cast<std::uint64_t>(st.st_size);
        } else {
            skipped.push_back(LogicalOfEntry(EntryPath(child)));
        }
    }
}

// Reads a file to its end through block, each piece handed to use; the bytes read.
template <class Use>
std::uint64_t ReadAll(int fd, std::string& block, const std::string& path, Use use) {
    std::uint64_t size = 0;
    for (;;) {
        const ssize_t n = ::read(fd, block.data(), block.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Unreadable(path, errno);
        if (n == 0) return size;
        use(std::string_view(block.data(), static_cast<std::size_t>(n)));
        size += static_cast<std::uint64_t>(n);
    }
}

class Hash {
public:
    Hash() { crypto_hash_sha256_init(&state_); }
    void add(std::string_view bytes) {
        crypto_hash_sha256_update(&state_, reinterpret_cast<const unsigned char*>(bytes.data()),
                                  bytes.size());
    }
    Sha256 digest() {
        Sha256 d{};
        crypto_hash_sha256_final(&state_, d.data());
        return d;
    }

private:
    crypto_hash_sha256_state state_{};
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

// The manifest of the tree as the walk found it: each entry opened and each file read and hashed once.
Manifest Declare(int tree, const std::vector<Found>& found, BackupSummary& summary,
                 const std::function<void(std::uint64_t)>& advance) {
    Manifest manifest;
    manifest.program = kProgram;
    std::string block(kBlock, '\0');
    for (const Found& item : found) {
        const std::string path = EntryPath(item.relative);
        Fd fd(OpenBelow(tree, item.relative, item.folder ? O_RDONLY | O_DIRECTORY : O_RDONLY | O_NONBLOCK));
        if (fd.get() < 0) {
            if (errno == ENOENT) continue;  // removed since the walk
            if (errno == ELOOP || errno == ENOTDIR) {
                summary.skipped.push_back(LogicalOfEntry(path));
                continue;
            }
            Unreadable(path, errno);
        }
        struct stat st {};
        if (::fstat(fd.get(), &st) != 0) Unreadable(path, errno);
        if (item.folder != S_ISDIR(st.st_mode) || (!item.folder && !S_ISREG(st.st_mode))) {
            summary.skipped.push_back(LogicalOfEntry(path));
            continue;
        }
        ManifestEntry entry;
        entry.folder = item.folder;
        entry.mode = st.st_mode & 0777;
        entry.path = path;
        if (!item.folder) {
            Hash hash;
            entry.size = ReadAll(fd.get(), block, path, [&](std::string_view bytes) {
                hash.add(bytes);
                advance(bytes.size());
            });
            entry.sha256 = hash.digest();
        }
        manifest.entries.push_back(std::move(entry));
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
    for (const ManifestEntry& entry : manifest.entries) {
        const std::string relative = entry.path == kTreeName ? "" : entry.path.substr(kTreeName.size() + 1);
        Fd fd(OpenBelow(tree, relative, entry.folder ? O_RDONLY | O_DIRECTORY : O_RDONLY | O_NONBLOCK));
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
        Hash hash;
        std::uint64_t left = entry.size;
        ReadAll(fd.get(), block, entry.path, [&](std::string_view bytes) {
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
    std::vector<Found> found;
    std::uint64_t total = 0;
    std::vector<std::string> skipped;
    Walk(tree, "", found, total, skipped);
    std::unordered_set<std::string_view> listed;
    for (const ManifestEntry& e : manifest.entries) listed.insert(e.path);
    for (const Found& item : found) {
        const std::string path = EntryPath(item.relative);
        if (!listed.contains(path)) ChangedMeanwhile(path);
    }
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
    const std::string shown = drive.logicalPath(target);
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
    Walk(tree.get(), "", found, total, summary.skipped);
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
    std::optional<SealingSink> sealed;
    const bool withPassphrase = options.passphrase && !options.passphrase->empty();
    if (withPassphrase) sealed.emplace(file, *options.passphrase, options.cost);
    ZstdSink compressed(sealed ? static_cast<ByteSink&>(*sealed) : file);
    TarWriter tar(compressed, shown);
    WriteTree(tree.get(), written, tar, summary, advance);
    compressed.finish();

    // Read back from the disk as a restore would read it. The contents were hashed as they were read from
    // the tree; the compression's checksums (and the seal) prove the file holds those bytes.
    Fd back(::open(out.temporary().c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (back.get() < 0 || ::fstat(back.get(), &st) != 0) throw platform::FileError::fromErrno(shown, errno);
    FdSource source(back.get(), shown);
    const auto size = static_cast<std::uint64_t>(st.st_size);
    const std::function<void()> tick = [&] {
        if (options.progress) options.progress(Stage::Checking, source.consumed(), size);
    };
    ReadLimits limits;
    limits.hashContent = false;
    const Manifest read = ReadBackup(
        source, withPassphrase ? options.passphrase : std::optional<std::string>(), -1, limits, tick);
    if (read != written)
        throw BackupError(BackupError::Kind::Failed,
                          hu("A biztonsági mentés visszaolvasva nem egyezik a kiírttal: ") + shown);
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
