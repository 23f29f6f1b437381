/*
 * Moves a finished temporary file onto its target and refuses when the target is no longer what
 * the caller saw. A stamp from stampOf comes back inside the guard, and renameGuarded compares it
 * with a fresh one. A target that should be absent goes first through calls that fail when the
 * name exists.
 */
#include "platform/replace_guard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace fkt::platform {
namespace {

std::int64_t Nanoseconds(const timespec& t) {
    // Widened before the multiplication, so the product is computed in 64 bits: 2 s and 5 ns give
    // 2,000,000,005.
    return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

std::optional<FileStamp> StampOfHost(const std::filesystem::path& host) {
    // lstat, not stat: a rename replaces a symbolic link itself, so the link is what gets stamped.
    struct stat st {};
    if (::lstat(host.c_str(), &st) != 0) return std::nullopt;
    return FileStamp{st.st_dev, st.st_ino, st.st_size, Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)};
}

// The errors of a file system that lacks the operation, not of the operation itself.
bool Unsupported(int e) {
    return e == EINVAL || e == ENOSYS || e == ENOTSUP || e == EOPNOTSUPP || e == EPERM || e == EXDEV ||
           e == EMLINK;
}

}  // namespace

std::optional<FileStamp> stampOf(const Drive& drive, std::string_view logical) {
    return StampOfHost(drive.hostPath(logical));
}

TargetChanged::TargetChanged(std::string logical)
    : std::runtime_error(logical + " changed meanwhile"), path_(std::move(logical)) {}

int renameGuarded(const std::filesystem::path& temp, const std::filesystem::path& host,
                  const std::optional<ReplaceOnly>& guard, std::string_view logical) {
    if (guard && !guard->seen) {
        if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, host.c_str(), RENAME_NOREPLACE) == 0) return 0;
        if (errno == EEXIST) throw TargetChanged(std::string(logical));
        if (!Unsupported(errno)) return errno;
        // link() leaves the file under both names, so the temporary one is removed afterwards.
        if (::link(temp.c_str(), host.c_str()) == 0) {
            ::unlink(temp.c_str());
            return 0;
        }
        if (errno == EEXIST) throw TargetChanged(std::string(logical));
        if (!Unsupported(errno)) return errno;
    }
    // No exclusive way, or an existing file to replace: the last look just before the rename.
    if (guard && StampOfHost(host) != guard->seen) throw TargetChanged(std::string(logical));
    return std::rename(temp.c_str(), host.c_str()) == 0 ? 0 : errno;
}

}  // namespace fkt::platform
