#include "archive/index_place.h"

#include <fcntl.h>
#include <pwd.h>
#include <sodium.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>

#include "model/paths.h"
#include "platform/cp1250.h"
#include "platform/file_error.h"

namespace fkt::archive {
namespace {

namespace fs = std::filesystem;
using platform::FileError;

// "FKTa", the application id the index carries (archive_index.cpp), at offset 68 of an SQLite file's header.
constexpr std::array<unsigned char, 4> kApplicationIdBytes = {0x46, 0x4B, 0x54, 0x61};
constexpr std::string_view kSqliteMagic{"SQLite format 3\0", 16};
constexpr std::array<const char*, 4> kIndexFiles = {"", "-wal", "-shm", "-journal"};

// A host path as messages name it.
std::string Shown(const fs::path& host) {
    return platform::utf8ToCp1250(host.string());
}

fs::path HomeFolder() {
    if (const char* home = ::getenv("HOME"); home && *home == '/') return home;
    std::array<char, 4096> buffer{};
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && *found->pw_dir == '/')
        return found->pw_dir;
    return {};
}

fs::path CacheHome() {
    // Only an absolute path counts, as the desktop's rules for these folders say.
    if (const char* cache = ::getenv("XDG_CACHE_HOME"); cache && *cache == '/') return cache;
    const fs::path home = HomeFolder();
    return home.empty() ? fs::path() : home / ".cache";
}

std::string Hex(const unsigned char* bytes, std::size_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < count; ++i) out += {kDigits[bytes[i] >> 4], kDigits[bytes[i] & 15]};
    return out;
}

// Renames whatever stands at path to the first free "path.felreteve[-N]".
void MoveAside(const fs::path& path) {
    for (int n = 1; n < 1000; ++n) {
        const fs::path aside = path.string() + ".felreteve" + (n > 1 ? "-" + std::to_string(n) : "");
        struct stat st {};
        if (::lstat(aside.c_str(), &st) == 0) continue;
        if (::rename(path.c_str(), aside.c_str()) == 0) return;
        throw FileError::fromErrno(Shown(path), errno);
    }
    throw FileError(Shown(path), FileError::Reason::Other);
}

// Makes the folder (0700) unless it is there; the folder above it must be there.
void MakeFolder(const fs::path& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return;
        throw FileError(Shown(folder), FileError::Reason::NotAFolder);
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw FileError::fromErrno(Shown(folder), errno);
}

}  // namespace

fs::path IndexHostPath(const platform::Drive& drive) {
    std::error_code ec;
    fs::path real = fs::weakly_canonical(drive.root(), ec);
    if (ec) real = drive.root();
    const std::string text = real.string();
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(text.data()), text.size());
    const fs::path cache = CacheHome();
    // Without a home folder there is no place: the index is then held in memory (the indexer's fallback).
    if (cache.empty()) return {};
    return cache / "fkt" / ("archivum-" + Hex(digest.data(), 16) + ".sqlite");
}

void PrepareIndexPlace(const fs::path& file) {
    if (file.empty() || !file.is_absolute()) throw FileError(Shown(file), FileError::Reason::NotFound);
    const fs::path folder = file.parent_path();
    MakeFolder(folder.parent_path());  // the user's cache folder: made when missing, else left as it is
    struct stat st {};
    // The program's own folder: a non-folder there (or a link to nowhere) is set aside.
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        if (::lstat(folder.c_str(), &st) == 0) MoveAside(folder);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            throw FileError::fromErrno(Shown(folder), errno);
    } else if ((st.st_mode & 0777) != 0700 && st.st_uid == ::getuid()) {
        ::chmod(folder.c_str(), 0700);
    }
    for (const char* suffix : kIndexFiles) {
        const fs::path part = file.string() + suffix;
        if (::lstat(part.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) MoveAside(part);
    }
}

void RemoveIndexFromDrive(const platform::Drive& drive) {
    try {
        const std::string logical = paths::InstallRoot + "index\\archivum.sqlite";
        const fs::path file = drive.hostPath(logical);
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) return;
        std::array<char, 72> header{};
        struct stat st {};
        const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        const bool whole = regular && ::pread(fd, header.data(), header.size(), 0) == ssize_t(header.size());
        ::close(fd);
        if (!whole || std::string_view(header.data(), kSqliteMagic.size()) != kSqliteMagic) return;
        for (std::size_t i = 0; i < kApplicationIdBytes.size(); ++i)
            if (static_cast<unsigned char>(header[68 + i]) != kApplicationIdBytes[i]) return;
        for (const char* suffix : {"-wal", "-shm", "-journal", ""})
            ::unlink((file.string() + suffix).c_str());
        ::rmdir(file.parent_path().c_str());  // only when nothing else is in it
    } catch (const FileError&) {
        // A drive whose folders cannot be mapped keeps what it holds.
    }
}

}  // namespace fkt::archive
