#include "backup/backup_reader.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <exception>
#include <memory>
#include <set>
#include <vector>

#include "backup/backup_error.h"
#include "backup/sealed_stream.h"
#include "backup/sha256.h"
#include "backup/tar_library.h"
#include "backup/tree.h"
#include "platform/cp1250.h"
#include "platform/file_error.h"

namespace fkt::backup {
namespace {

constexpr std::size_t kBlock = 64 * 1024;
constexpr std::uint64_t kManifestLimit = std::uint64_t(128) << 20;

[[noreturn]] void fail(BackupError::Kind kind, const std::string& what) {
    throw BackupError(kind, hu("A biztonsági mentés ") + what);
}

struct ArchiveFree {
    void operator()(archive* a) const { Tar().archive_read_free(a); }
};

// libarchive reads through this; an exception of a lower layer is kept and thrown again once libarchive
// has given up.
struct ReadContext {
    ByteSource& source;
    std::string buffer = std::string(kBlock, '\0');
    std::exception_ptr failure;
};

la_ssize_t ReadCallback(archive* a, void* client, const void** data) {
    auto* context = static_cast<ReadContext*>(client);
    try {
        *data = context->buffer.data();
        return static_cast<la_ssize_t>(context->source.read(context->buffer.data(), context->buffer.size()));
    } catch (...) {
        context->failure = std::current_exception();
        Tar().archive_set_error(a, EIO, "source failed");
        return -1;
    }
}

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// A folder of the tree, its mode and modification time set only once everything below it is written.
struct PendingFolder {
    std::string relative;
    unsigned mode;
    timespec mtime;
};

// The mode a restored entry gets: the owner's bits alone, whatever the archive says, so that a crafted
// backup cannot leave the tree open to others; a file the owner could not write stays read-only.
unsigned RestoredMode(bool folder, unsigned mode) {
    return folder ? 0700 : 0400 | (mode & 0200);
}

class Extraction {
public:
    // declared: the manifest a first pass read at the archive's end, to check each entry against as it is
    // seen; without it, a manifest at the archive's start does that.
    // compare: the archive is one this program has just written from declared, whose manifest must be the
    // text FormatManifest makes of it, first; it is compared as it is read, never held.
    Extraction(ByteSource& tar, int staging, const ReadLimits& limits, const std::function<void()>& tick,
               const Manifest* declared, bool compare = false)
        : context_{tar, std::string(kBlock, '\0'), {}},
          staging_(staging),
          limits_(limits),
          tick_(tick),
          given_(declared),
          compare_(compare),
          archive_(Tar().archive_read_new()) {
        if (!archive_) throw std::bad_alloc();
        Tar().archive_read_support_format_tar(archive_.get());
    }

    // Whether the tree went into the staging folder. An archive with its manifest at the end (as backups
    // of earlier versions are) is only checked, with nothing written: the caller reads it again with the
    // manifest as declared.
    bool staged() const { return staging_ >= 0; }

    // Reads and checks the whole archive; then Result() is its manifest.
    void Run() {
        if (Tar().archive_read_open(archive_.get(), &context_, nullptr, ReadCallback, nullptr) != ARCHIVE_OK)
            Broken();
        if (given_) CheckRoom(*given_);
        for (;;) {
            archive_entry* entry = nullptr;
            const int r = Tar().archive_read_next_header(archive_.get(), &entry);
            if (r == ARCHIVE_EOF) break;
            if (r < ARCHIVE_WARN) Broken();
            if (trailing_) fail(BackupError::Kind::Damaged, hu("sérült: a jegyzék után még bejegyzés áll."));
            if (++entries_ > limits_.maxEntries)
                fail(BackupError::Kind::Damaged, hu("sérült: túl sok bejegyzést tartalmaz."));
            Entry(entry);
        }
        if (!leading_ && !trailing_ && !compared_)
            fail(BackupError::Kind::Truncated, hu("csonka vagy sérült: hiányzik belőle a jegyzék."));
        // libarchive stops at the archive's end mark: the rest is read too, so that the layers below check
        // their ends (the checksums, nothing after them).
        while (context_.source.read(context_.buffer.data(), context_.buffer.size()) != 0) {
        }
        if (const Manifest* declared = Declared()) {
            if (next_ < declared->entries.size())
                fail(BackupError::Kind::Damaged, hu("sérült: hiányzik belőle a(z) „") +
                                                     LogicalOfEntry(declared->entries[next_].path) +
                                                     hu("”, amelyet a jegyzék felsorol."));
            if (given_ && trailing_ && *trailing_ != *given_)
                fail(BackupError::Kind::Damaged, hu("sérült: a jegyzéke két olvasásra nem ugyanaz."));
        } else {
            Compare();
        }
        SetFolders();
    }

    Manifest Result() {
        if (given_) return *given_;
        return std::move(leading_ ? *leading_ : *trailing_);
    }

private:
    // libarchive gave up: a lower layer's error, or the tar itself is broken.
    [[noreturn]] void Broken() {
        if (context_.failure) std::rethrow_exception(context_.failure);
        const char* text = Tar().archive_error_string(archive_.get());
        fail(BackupError::Kind::Damaged, hu("sérült: a tar archívum hibás (") + (text ? text : "?") + ").");
    }

    // What the entries are checked against as they come; nothing while the manifest is still to come.
    const Manifest* Declared() const { return given_ ? given_ : leading_ ? &*leading_ : nullptr; }

    void Entry(archive_entry* entry) {
        const char* name = Tar().archive_entry_pathname(entry);
        if (!name) fail(BackupError::Kind::Damaged, hu("sérült: egy bejegyzésének nincs neve."));
        std::string path = name;
        const auto type = Tar().archive_entry_filetype(entry);
        const bool folder = type == AE_IFDIR;
        const std::string shown = platform::utf8ToCp1250(path);
        if (Tar().archive_entry_hardlink(entry) || Tar().archive_entry_symlink(entry) ||
            (type != AE_IFREG && !folder))
            fail(BackupError::Kind::Unsafe, hu("nem állítható vissza: a(z) „") + shown +
                                                hu("” bejegyzés nem fájl és nem mappa (link vagy eszköz)."));
        if (!folder && path == kManifestName) {
            ReadManifest(entry);
            return;
        }
        if (folder && path.size() > 1 && path.back() == '/') path.pop_back();
        if (!IsValidEntryPath(path) || path == std::string(kTreeName) + "/" + std::string(kRestoreMark))
            fail(BackupError::Kind::Unsafe, hu("nem állítható vissza: a(z) „") + shown +
                                                hu("” név a fán kívülre mutat vagy nem megengedett."));
        const bool first = treeEntries_++ == 0;
        // Against a declared manifest, which lists each path once and each below a folder before it, the
        // order is checked entry by entry (Expected); otherwise here, with the paths seen so far.
        if (!Declared()) {
            if (first != (path == kTreeName) || (first && !folder) ||
                (!first && !folders_.contains(ParentOf(path))))
                fail(BackupError::Kind::Damaged,
                     hu("sérült: a(z) „") + shown + hu("” bejegyzés nem a mappája után áll."));
            if (!paths_.insert(path).second)
                fail(BackupError::Kind::Damaged,
                     hu("sérült: a(z) „") + shown + hu("” kétszer szerepel benne."));
            if (folder) folders_.insert(path);
            if (first) staging_ = -1;  // the manifest comes last: nothing is written this pass
        }

        ManifestEntry got;
        got.folder = folder;
        got.mode = static_cast<unsigned>(Tar().archive_entry_perm(entry)) & 0777;
        got.path = path;
        const ManifestEntry* want = Expected(got, entry);
        const timespec mtime{Tar().archive_entry_mtime(entry), Tar().archive_entry_mtime_nsec(entry)};
        const std::string relative = path == kTreeName ? std::string() : path.substr(kTreeName.size() + 1);
        if (folder) {
            if (staging_ >= 0) {
                if (!relative.empty()) MakeFolder(relative, path);
                pending_.push_back({relative, RestoredMode(true, got.mode), mtime});
            }
        } else {
            ReadFile(entry, relative, got, want, mtime);
        }
        if (!want) seen_.push_back(std::move(got));
    }

    // The manifest's entry for the one just seen, checked as far as its header tells; nothing while the
    // manifest is still to come.
    const ManifestEntry* Expected(const ManifestEntry& got, archive_entry* entry) {
        const Manifest* declared = Declared();
        if (!declared) return nullptr;
        const std::string shown = hu("„") + LogicalOfEntry(got.path) + hu("”");
        if (next_ >= declared->entries.size())
            fail(BackupError::Kind::Damaged, hu("sérült: a(z) ") + shown + hu(" nincs a jegyzékben."));
        const ManifestEntry& want = declared->entries[next_++];
        if (want.path != got.path || want.folder != got.folder)
            fail(BackupError::Kind::Damaged,
                 hu("sérült: a(z) ") + shown + hu(" nem az, amit a jegyzék felsorol."));
        if (want.mode != got.mode)
            fail(BackupError::Kind::Damaged,
                 hu("sérült: a(z) ") + shown + hu(" módja nem egyezik a jegyzékkel."));
        if (!got.folder && (!Tar().archive_entry_size_is_set(entry) ||
                            Tar().archive_entry_size(entry) != static_cast<la_int64_t>(want.size)))
            SizeDiffers(got.path);
        return &want;
    }

    [[noreturn]] static void SizeDiffers(const std::string& path) {
        fail(BackupError::Kind::Damaged,
             hu("sérült: a(z) „") + LogicalOfEntry(path) + hu("” mérete nem egyezik a jegyzékkel."));
    }

    void MakeFolder(const std::string& relative, const std::string& path) {
        const std::size_t slash = relative.rfind('/');
        Fd parent(OpenBelow(staging_, slash == std::string::npos ? "" : relative.substr(0, slash),
                            O_RDONLY | O_DIRECTORY));
        const std::string leaf = slash == std::string::npos ? relative : relative.substr(slash + 1);
        if (parent.get() < 0 || ::mkdirat(parent.get(), leaf.c_str(), 0700) != 0)
            throw platform::FileError::fromErrno(LogicalOfEntry(path), errno);
    }

    void ReadFile(archive_entry* entry, const std::string& relative, ManifestEntry& got,
                  const ManifestEntry* want, const timespec& mtime) {
        Fd out(staging_ < 0 ? -1 : OpenBelow(staging_, relative, O_WRONLY | O_CREAT | O_EXCL, 0600));
        if (staging_ >= 0 && out.get() < 0)
            throw platform::FileError::fromErrno(LogicalOfEntry(got.path), errno);
        Sha256Hasher hash;
        std::uint64_t size = 0;
        for (;;) {
            const la_ssize_t n = Tar().archive_read_data(archive_.get(), block_.data(), block_.size());
            if (n < 0) Broken();
            if (n == 0) break;
            size += static_cast<std::uint64_t>(n);
            bytes_ += static_cast<std::uint64_t>(n);
            if (bytes_ > limits_.maxBytes)
                fail(BackupError::Kind::Damaged, hu("sérült: a tartalma nagyobb a megengedettnél."));
            if (want && size > want->size) SizeDiffers(got.path);
            if (limits_.hashContent) hash.add(std::string_view(block_.data(), static_cast<std::size_t>(n)));
            if (out.get() >= 0) WriteAll(out.get(), static_cast<std::size_t>(n), got.path);
            if (tick_) tick_();
        }
        if (Tar().archive_entry_size_is_set(entry) &&
            Tar().archive_entry_size(entry) != static_cast<la_int64_t>(size))
            fail(BackupError::Kind::Damaged, hu("sérült: a(z) „") + platform::utf8ToCp1250(got.path) +
                                                 hu("” mérete nem egyezik a fejlécével."));
        got.size = size;
        if (limits_.hashContent) {
            got.sha256 = hash.digest();
        } else if (want) {
            got.sha256 = want->sha256;  // a file this program has just written: its checksums vouch for it
        }
        if (want && want->sha256 != got.sha256)
            fail(BackupError::Kind::Damaged, hu("sérült: a(z) „") + LogicalOfEntry(got.path) +
                                                 hu("” tartalma (SHA-256) nem egyezik a jegyzékkel."));
        if (out.get() >= 0) {
            const timespec times[2] = {mtime, mtime};
            if (::fchmod(out.get(), RestoredMode(false, got.mode)) != 0 || ::futimens(out.get(), times) != 0)
                throw platform::FileError::fromErrno(LogicalOfEntry(got.path), errno);
        }
    }

    void WriteAll(int fd, std::size_t size, const std::string& path) {
        const char* at = block_.data();
        while (size != 0) {
            const ssize_t n = ::write(fd, at, size);
            if (n < 0) {
                if (errno == EINTR) continue;
                throw platform::FileError::fromErrno(LogicalOfEntry(path), errno);
            }
            at += n;
            size -= static_cast<std::size_t>(n);
        }
    }

    void ReadManifest(archive_entry* entry) {
        const bool leading = treeEntries_ == 0;
        if (compare_) {
            if (!leading || compared_) NotAsWritten();
            CompareManifest(entry);
            compared_ = true;
            return;
        }
        if (leading_ || (leading && given_))
            fail(BackupError::Kind::Damaged, hu("sérült: a jegyzéke kétszer szerepel benne."));
        if (Tar().archive_entry_size_is_set(entry) &&
            static_cast<std::uint64_t>(Tar().archive_entry_size(entry)) > kManifestLimit)
            fail(BackupError::Kind::Damaged, hu("sérült: a jegyzéke túl nagy."));
        std::string bytes;
        for (;;) {
            const la_ssize_t n = Tar().archive_read_data(archive_.get(), block_.data(), block_.size());
            if (n < 0) Broken();
            if (n == 0) break;
            bytes.append(block_.data(), static_cast<std::size_t>(n));
            if (bytes.size() > kManifestLimit)
                fail(BackupError::Kind::Damaged, hu("sérült: a jegyzéke túl nagy."));
        }
        ManifestFault fault;
        std::optional<Manifest> manifest = ParseManifest(bytes, &fault);
        if (!manifest) {
            if (fault.newer)
                throw BackupError(
                    BackupError::Kind::NewerFormat,
                    hu("A biztonsági mentést az FKT egy újabb változata készítette; ez a változat nem "
                       "tudja visszaállítani."));
            fail(BackupError::Kind::Damaged,
                 hu("sérült: a jegyzéke hibás (") + std::to_string(fault.line) + hu(". sor)."));
        }
        (leading ? leading_ : trailing_) = std::move(manifest);
        if (leading) CheckRoom(*leading_);
    }

    [[noreturn]] static void NotAsWritten() {
        fail(BackupError::Kind::Damaged, hu("sérült: a jegyzéke nem az, amelyet a mentés kiírt."));
    }

    // The manifest's bytes against the text FormatManifest makes of the declared one, piece by piece.
    void CompareManifest(archive_entry* entry) {
        if (!Tar().archive_entry_size_is_set(entry) ||
            static_cast<std::uint64_t>(Tar().archive_entry_size(entry)) != FormatManifestSize(*given_))
            NotAsWritten();
        std::string_view unread;  // of the archive's bytes, not yet compared
        bool same = true;
        const auto more = [&] {
            const la_ssize_t n = Tar().archive_read_data(archive_.get(), block_.data(), block_.size());
            if (n < 0) Broken();
            unread = std::string_view(block_.data(), static_cast<std::size_t>(n));
            return n > 0;
        };
        FormatManifest(*given_, [&](std::string_view piece) {
            while (same && !piece.empty()) {
                if (unread.empty() && !more()) {
                    same = false;
                    return;
                }
                const std::size_t n = std::min(piece.size(), unread.size());
                same = piece.substr(0, n) == unread.substr(0, n);
                piece.remove_prefix(n);
                unread.remove_prefix(n);
            }
        });
        if (!same || !unread.empty() || more()) NotAsWritten();
    }

    // Before anything is written, what the manifest declares must fit the limits and the drive.
    void CheckRoom(const Manifest& manifest) const {
        std::uint64_t bytes = 0;
        for (const ManifestEntry& e : manifest.entries) bytes += e.size;
        if (bytes > limits_.maxBytes || manifest.entries.size() > limits_.maxEntries)
            fail(BackupError::Kind::Damaged,
                 hu("sérült: a jegyzéke több adatot sorol fel a megengedettnél."));
        struct statvfs room {};
        if (staging_ < 0 || ::fstatvfs(staging_, &room) != 0) return;
        // Each entry takes at least a block of the file system besides its bytes.
        const std::uint64_t block = room.f_bsize ? room.f_bsize : 4096;
        const std::uint64_t needed = bytes + block * manifest.entries.size();
        const std::uint64_t free = static_cast<std::uint64_t>(room.f_bavail) * room.f_frsize;
        if (needed > free)
            throw BackupError(BackupError::Kind::Refused, hu("A biztonsági mentés nem fér el a meghajtón: ") +
                                                              Megabytes(needed) + hu(" MB kellene, ") +
                                                              Megabytes(free) +
                                                              hu(" MB szabad. Az adatok nem változtak."));
    }

    static std::string Megabytes(std::uint64_t bytes) {
        return std::to_string((bytes + (1 << 20) - 1) >> 20);
    }

    // Without a manifest before the entries, the archive must hold exactly what the one at its end lists,
    // in its order.
    void Compare() {
        const std::vector<ManifestEntry>& listed = trailing_->entries;
        const std::size_t common = std::min(listed.size(), seen_.size());
        for (std::size_t i = 0; i < common; ++i) {
            if (listed[i] == seen_[i]) continue;
            const ManifestEntry &want = listed[i], &got = seen_[i];
            const std::string shown = hu("„") + LogicalOfEntry(got.path) + hu("”");
            if (want.path != got.path || want.folder != got.folder)
                fail(BackupError::Kind::Damaged,
                     hu("sérült: a(z) ") + shown + hu(" nem az, amit a jegyzék felsorol."));
            if (want.size != got.size)
                fail(BackupError::Kind::Damaged,
                     hu("sérült: a(z) ") + shown + hu(" mérete nem egyezik a jegyzékkel."));
            if (want.sha256 != got.sha256 && limits_.hashContent)
                fail(BackupError::Kind::Damaged,
                     hu("sérült: a(z) ") + shown + hu(" tartalma (SHA-256) nem egyezik a jegyzékkel."));
            if (want.mode != got.mode)
                fail(BackupError::Kind::Damaged,
                     hu("sérült: a(z) ") + shown + hu(" módja nem egyezik a jegyzékkel."));
        }
        if (listed.size() > seen_.size())
            fail(BackupError::Kind::Damaged, hu("sérült: hiányzik belőle a(z) „") +
                                                 LogicalOfEntry(listed[common].path) +
                                                 hu("”, amelyet a jegyzék felsorol."));
        if (seen_.size() > listed.size())
            fail(BackupError::Kind::Damaged,
                 hu("sérült: a(z) „") + LogicalOfEntry(seen_[common].path) + hu("” nincs a jegyzékben."));
    }

    // The folders' modes and times, the deepest first, once nothing more is written into them; then every
    // file and folder flushed to the disk. Flushed only now, most files are already on the disk when their
    // turn comes: a flush right after each file would wait for the disk once a file.
    void SetFolders() {
        if (staging_ < 0) return;
        for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) {
            Fd folder(OpenBelow(staging_, it->relative, O_RDONLY | O_DIRECTORY));
            const timespec times[2] = {it->mtime, it->mtime};
            if (folder.get() < 0 || ::fchmod(folder.get(), it->mode) != 0 ||
                ::futimens(folder.get(), times) != 0)
                throw platform::FileError::fromErrno(
                    LogicalOfEntry(it->relative.empty() ? std::string(kTreeName)
                                                        : std::string(kTreeName) + "/" + it->relative),
                    errno);
        }
        if (::syncfs(staging_) != 0)
            throw platform::FileError::fromErrno(LogicalOfEntry(std::string(kTreeName)), errno);
    }

    ReadContext context_;
    int staging_;
    ReadLimits limits_;
    const std::function<void()>& tick_;
    const Manifest* given_;
    bool compare_, compared_ = false;
    std::unique_ptr<archive, ArchiveFree> archive_;
    std::string block_ = std::string(kBlock, '\0');
    std::optional<Manifest> leading_, trailing_;
    std::size_t next_ = 0;             // the declared entry the next one must be
    std::vector<ManifestEntry> seen_;  // without a declared manifest, for the one at the end
    std::vector<PendingFolder> pending_;
    std::set<std::string, std::less<>> folders_, paths_;  // without a declared manifest
    std::uint64_t treeEntries_ = 0;
    std::uint64_t entries_ = 0, bytes_ = 0;
};

// Reads the archive the source makes; with a staging folder and the manifest at the archive's end, a
// second time from the start to write the tree, each entry checked against the manifest as it comes.
Manifest ReadTwiceIfNeeded(ByteSource& file, const std::function<Manifest(const Manifest*, bool&)>& pass,
                           int staging) {
    bool staged = false;
    Manifest manifest = pass(nullptr, staged);
    if (staged || staging < 0) return manifest;
    if (!file.rewind()) fail(BackupError::Kind::Damaged, hu("nem olvasható újra az elejéről."));
    return pass(&manifest, staged);
}

}  // namespace

BackupForm FormOf(std::string_view firstBytes, bool withPassphrase) {
    if (firstBytes.starts_with(kZstdMagic)) return BackupForm::Plain;
    if (!firstBytes.starts_with(kSealedMagic))
        throw BackupError(BackupError::Kind::NotABackup, hu("A fájl nem FKT biztonsági mentés."));
    if (!withPassphrase)
        throw BackupError(
            BackupError::Kind::PassphraseNeeded,
            hu("A biztonsági mentés jelszóval védett: a visszaállításhoz meg kell adni a jelszavát."));
    return BackupForm::Sealed;
}

Manifest ReadArchive(ByteSource& tar, int staging, const ReadLimits& limits,
                     const std::function<void()>& tick) {
    return ReadTwiceIfNeeded(
        tar,
        [&](const Manifest* declared, bool& staged) {
            Extraction extraction(tar, staging, limits, tick, declared);
            extraction.Run();
            staged = extraction.staged();
            return extraction.Result();
        },
        staging);
}

namespace {

// The archive inside a whole backup file, plain or sealed, handed to read.
template <class Read>
auto ThroughLayers(ByteSource& file, const std::optional<std::string>& passphrase, const ReadLimits& limits,
                   Read read) {
    std::string first(kSealedMagic.size(), '\0');
    first.resize(ReadFully(file, first.data(), first.size()));
    PrefixSource whole(first, file);
    std::optional<UnsealingSource> plain;
    if (FormOf(first, passphrase.has_value()) == BackupForm::Sealed)
        plain.emplace(whole, *passphrase, limits.maxKeyCost);
    ZstdSource tar(plain ? static_cast<ByteSource&>(*plain) : whole);
    return read(tar);
}

}  // namespace

Manifest ReadBackup(ByteSource& file, const std::optional<std::string>& passphrase, int staging,
                    const ReadLimits& limits, const std::function<void()>& tick) {
    return ReadTwiceIfNeeded(
        file,
        [&](const Manifest* declared, bool& staged) {
            return ThroughLayers(file, passphrase, limits, [&](ByteSource& tar) {
                Extraction extraction(tar, staging, limits, tick, declared);
                extraction.Run();
                staged = extraction.staged();
                return extraction.Result();
            });
        },
        staging);
}

void CheckWrittenBackup(ByteSource& file, const std::optional<std::string>& passphrase,
                        const Manifest& written) {
    ReadLimits limits;
    limits.hashContent = false;
    const std::function<void()> noTick;
    ThroughLayers(file, passphrase, limits, [&](ByteSource& tar) {
        Extraction(tar, -1, limits, noTick, &written, true).Run();
        return 0;
    });
}

}  // namespace fkt::backup
