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

#include "backup/backup_error.h"
#include "backup/backup_reader.h"
#include "backup/byte_stream.h"
#include "backup/manifest.h"
#include "backup/tar_library.h"
#include "backup/tree.h"
#include "model/paths.h"
#include "platform/cp1250.h"
#include "platform/file_error.h"
#include "platform/leftovers.h"
#include "platform/text_file.h"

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

// The tree's folders and files, each folder before what it holds, names in byte order; other kinds go to
// skipped. total: the files' sizes.
void Walk(int folder, const std::string& relative, std::vector<Found>& found, std::uint64_t& total,
          std::vector<std::string>& skipped) {
    const int listingFd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* listing = listingFd < 0 ? nullptr : ::fdopendir(listingFd);
    if (!listing) {
        if (listingFd >= 0) ::close(listingFd);
        throw platform::FileError::fromErrno(LogicalOfEntry(EntryPath(relative)), errno);
    }
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(listing)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(listing);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string child = relative.empty() ? name : relative + "/" + name;
        if (IsLeftOut(child)) continue;
        struct stat st {};
        if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
        if (S_ISDIR(st.st_mode)) {
            found.push_back({child, true});
            Fd sub(::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (sub.get() < 0) throw platform::FileError::fromErrno(LogicalOfEntry(EntryPath(child)), errno);
            Walk(sub.get(), child, found, total, skipped);
        } else if (S_ISREG(st.st_mode)) {
            found.push_back({child, false});
            total += static_cast<std::uint64_t>(st.st_size);
        } else {
            skipped.push_back(LogicalOfEntry(EntryPath(child)));
        }
    }
}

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

// Writes the tree into the archive and returns its manifest.
Manifest WriteTree(int tree, const std::vector<Found>& found, TarWriter& tar, BackupSummary& summary,
                   const Progress& progress, std::uint64_t total) {
    Manifest manifest;
    manifest.program = kProgram;
    std::string block(kBlock, '\0');
    std::uint64_t done = 0;
    for (const Found& item : found) {
        const std::string path = EntryPath(item.relative);
        Fd fd(OpenBelow(tree, item.relative, item.folder ? O_RDONLY | O_DIRECTORY : O_RDONLY | O_NONBLOCK));
        if (fd.get() < 0) {
            if (errno == ENOENT) continue;  // removed since the walk, as a journal slot is at a save
            if (errno == ELOOP || errno == ENOTDIR) {
                summary.skipped.push_back(LogicalOfEntry(path));
                continue;
            }
            throw platform::FileError::fromErrno(LogicalOfEntry(path), errno);
        }
        struct stat st {};
        if (::fstat(fd.get(), &st) != 0) throw platform::FileError::fromErrno(LogicalOfEntry(path), errno);
        if (item.folder != S_ISDIR(st.st_mode) || (!item.folder && !S_ISREG(st.st_mode))) {
            summary.skipped.push_back(LogicalOfEntry(path));
            continue;
        }
        ManifestEntry entry;
        entry.folder = item.folder;
        entry.mode = st.st_mode & 0777;
        entry.path = path;
        if (item.folder) {
            tar.Header(path, true, entry.mode, 0, st.st_mtim);
            ++summary.folders;
            manifest.entries.push_back(std::move(entry));
            continue;
        }
        entry.size = static_cast<std::uint64_t>(st.st_size);
        tar.Header(path, false, entry.mode, entry.size, st.st_mtim);
        crypto_hash_sha256_state hash;
        crypto_hash_sha256_init(&hash);
        std::uint64_t left = entry.size;
        while (left != 0) {
            const ssize_t n = ::read(fd.get(), block.data(), std::min<std::uint64_t>(left, block.size()));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw platform::FileError::fromErrno(LogicalOfEntry(path), errno);
            if (n == 0)
                throw BackupError(BackupError::Kind::Failed,
                                  hu("A biztonsági mentés nem készült el: a(z) ") + LogicalOfEntry(path) +
                                      hu(" fájl mentés közben megrövidült. Próbálja újra."));
            const std::string_view bytes(block.data(), static_cast<std::size_t>(n));
            crypto_hash_sha256_update(&hash, reinterpret_cast<const unsigned char*>(bytes.data()),
                                      bytes.size());
            tar.Data(bytes);
            left -= static_cast<std::uint64_t>(n);
            done += static_cast<std::uint64_t>(n);
            if (progress) progress(Stage::Writing, done, std::max(done, total));
        }
        crypto_hash_sha256_final(&hash, entry.sha256.data());
        ++summary.files;
        summary.bytes += entry.size;
        manifest.entries.push_back(std::move(entry));
    }
    const std::string text = FormatManifest(manifest);
    tar.Header(std::string(kManifestName), false, 0600, text.size(), timespec{::time(nullptr), 0});
    tar.Data(text);
    tar.Close();
    return manifest;
}

bool Inside(const fs::path& path, const fs::path& folder) {
    const fs::path rel = path.lexically_relative(folder);
    return !rel.empty() && *rel.begin() != "..";
}

void SyncFolder(const fs::path& folder) {
    Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) ::fsync(fd.get());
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
    Walk(tree.get(), "", found, total, summary.skipped);

    platform::SaveNote note(drive);  // a kill leaves the temporary file to the next start's clean-up
    fs::path temp;
    Fd out(platform::createTemporary(folder / target.filename(), note, temp, shown));
    try {
        FdSink file(out.get(), shown);
        std::optional<SealingSink> sealed;
        const bool withPassphrase = options.passphrase && !options.passphrase->empty();
        if (withPassphrase) sealed.emplace(file, *options.passphrase, options.cost);
        ZstdSink compressed(sealed ? static_cast<ByteSink&>(*sealed) : file);
        TarWriter tar(compressed, shown);
        const Manifest written = WriteTree(tree.get(), found, tar, summary, options.progress, total);
        compressed.finish();
        if (::fsync(out.get()) != 0) throw platform::FileError::fromErrno(shown, errno);
        out.reset();

        // Read back from the disk as a restore would read it.
        Fd back(::open(temp.c_str(), O_RDONLY | O_CLOEXEC));
        struct stat st {};
        if (back.get() < 0 || ::fstat(back.get(), &st) != 0)
            throw platform::FileError::fromErrno(shown, errno);
        FdSource source(back.get(), shown);
        const auto size = static_cast<std::uint64_t>(st.st_size);
        const std::function<void()> tick = [&] {
            if (options.progress) options.progress(Stage::Checking, source.consumed(), size);
        };
        const Manifest read =
            ReadBackup(source, withPassphrase ? options.passphrase : std::optional<std::string>(), -1,
                       ReadLimits{}, tick);
        if (read != written)
            throw BackupError(BackupError::Kind::Failed,
                              hu("A biztonsági mentés visszaolvasva nem egyezik a kiírttal: ") + shown);
        if (::rename(temp.c_str(), target.c_str()) != 0) throw platform::FileError::fromErrno(shown, errno);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    SyncFolder(folder);
    return summary;
}

}  // namespace fkt::backup
