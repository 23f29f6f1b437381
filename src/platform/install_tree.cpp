#include "platform/install_tree.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "platform/cp1250.h"
#include "platform/file_error.h"
#include "platform/leftovers.h"

namespace fs = std::filesystem;

namespace fkt::platform {
namespace {

// The logical name of p; the root also by its host path, which tells the user where the drive is (the folders
// above it, outside the drive, are shown by their host paths).
std::string nameOf(const Drive& drive, const fs::path& p) {
    const std::string logical = drive.logicalPath(p);
    const bool root = logical == "c:\\";  // a path outside the drive is shown by its host path anyway
    return root ? logical + " (" + utf8ToCp1250(p.string()) + ")" : logical;
}

[[noreturn]] void fail(const Drive& drive, const fs::path& p, int e) {
    throw FileError::fromErrno(nameOf(drive, p), e);
}

void check(const Drive& drive, const fs::path& p, const std::error_code& ec) {
    if (ec) fail(drive, p, ec.value());
}

// Sets p's mode. False when the file system stores no modes (FAT on a USB stick, a share mounted without
// them), where the mount alone decides who may read: the tree is laid all the same.
bool makePrivate(const Drive& drive, const fs::path& p, mode_t mode) {
    if (::chmod(p.c_str(), mode) == 0) return true;
    const int e = errno;
    struct stat st {};
    if (e == ENOSYS || e == EOPNOTSUPP ||
        (e == EPERM && ::lstat(p.c_str(), &st) == 0 && st.st_uid == ::geteuid()))
        return false;
    fail(drive, p, e);
}

// The root and the folders above it that are missing, each 0700; the root made 0700.
bool makeRoot(const Drive& drive) {
    MakePrivateFolders(drive, drive.root());
    return makePrivate(drive, drive.root(), 0700);
}

// A new file to with the bytes of from, readable by the user only (made so, not changed afterwards, as a file
// system without modes refuses a change).
void copyFile(const Drive& drive, const fs::path& from, const fs::path& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) fail(drive, from, errno);
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        const int e = errno;
        ::close(in);
        fail(drive, to, e);
    }
    char buffer[65536];
    int e = 0;
    for (ssize_t n; e == 0 && (n = ::read(in, buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            e = errno == EINTR ? 0 : errno;
            continue;
        }
        for (ssize_t done = 0; e == 0 && done < n;) {
            const ssize_t w = ::write(out, buffer + done, static_cast<std::size_t>(n - done));
            if (w < 0) e = errno == EINTR ? 0 : errno;
            done += w > 0 ? w : 0;
        }
    }
    ::close(in);
    if (::close(out) != 0 && e == 0) e = errno;
    if (e != 0) fail(drive, to, e);
}

// Copies the template folder from into the existing staging folder to: folders 0700, files 0600. False when
// the file system refused the modes.
bool copyTree(const Drive& drive, const fs::path& from, const fs::path& to) {
    bool modes = true;
    std::error_code ec;
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path target = to / it->path().filename();
        const fs::file_status st = it->status(ec);
        check(drive, it->path(), ec);
        if (fs::is_directory(st)) {
            if (::mkdir(target.c_str(), 0700) != 0) fail(drive, target, errno);
            modes = copyTree(drive, it->path(), target) && modes;
        } else if (fs::is_regular_file(st) && it->path().filename() != ".gitkeep") {
            copyFile(drive, it->path(), target);
        }
    }
    check(drive, from, ec);
    return modes;
}

// Renames from to to unless to exists. False when it exists.
bool renameIfMissing(const Drive& drive, const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) return false;
    if (errno != EINVAL && errno != ENOSYS) fail(drive, to, errno);
    // A file system without RENAME_NOREPLACE: test, then rename (one user, one program starting).
    struct stat st;
    if (::lstat(to.c_str(), &st) == 0) return false;
    if (::rename(from.c_str(), to.c_str()) != 0) fail(drive, to, errno);
    return true;
}

// Moves what is missing from the staged folder into the drive's folder to; an existing folder is merged into,
// an existing file (or anything else that is there) is left as it is.
void mergeInto(const Drive& drive, const fs::path& staged, const fs::path& to) {
    std::error_code ec;
    for (fs::directory_iterator it(staged, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path target = to / it->path().filename();
        if (renameIfMissing(drive, it->path(), target)) continue;
        if (it->is_directory(ec) && fs::is_directory(fs::symlink_status(target, ec))) {
            makePrivate(drive, target, 0700);  // refused only where copyTree was refused too
            mergeInto(drive, it->path(), target);
        }
    }
    check(drive, staged, ec);
}

// Starts that race on one drive take turns on a lock of the drive root's folder, which exists.
class RootLock {
public:
    explicit RootLock(const Drive& drive) {
        fd_ = ::open(drive.root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) fail(drive, drive.root(), errno);
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno == EINTR) continue;
            const int e = errno;
            if (e == ENOSYS || e == EOPNOTSUPP || e == ENOLCK) break;  // a file system without locks
            ::close(fd_);
            fail(drive, drive.root(), e);
        }
    }
    ~RootLock() { ::close(fd_); }  // and with it the lock
    RootLock(const RootLock&) = delete;
    RootLock& operator=(const RootLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace

void MakePrivateFolders(const Drive& drive, const fs::path& folder) {
    fs::path walk;
    for (const auto& part : folder) {
        walk /= part;
        if (::mkdir(walk.c_str(), 0700) != 0 && errno != EEXIST) fail(drive, walk, errno);
    }
    if (!fs::is_directory(folder)) fail(drive, folder, ENOTDIR);
}

fs::path TemplateBesideExecutable(const fs::path& exe) {
    return (exe.parent_path() / ".." / "share" / "fkt" / "drive_c").lexically_normal();
}

fs::path InstalledTemplate() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : TemplateBesideExecutable(exe);
}

bool LayInstallTree(const fs::path& templ, const Drive& drive, bool* modesRefused) {
    std::error_code ec;
    if (templ.empty() || !fs::is_directory(templ, ec)) return false;
    bool modes = makeRoot(drive);
    std::string stage = (drive.root() / (std::string(kLayingFolderPrefix) + "XXXXXX")).string();
    if (!::mkdtemp(stage.data())) fail(drive, drive.root(), errno);
    // Locked while it is laid, so that another program's start-up never takes it for a leftover.
    const int lock = ::open(stage.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock >= 0) ::flock(lock, LOCK_EX);
    try {
        modes = copyTree(drive, templ, stage) && modes;
        mergeInto(drive, stage, drive.root());
    } catch (...) {
        fs::remove_all(stage, ec);
        if (lock >= 0) ::close(lock);
        throw;
    }
    fs::remove_all(stage, ec);
    if (lock >= 0) ::close(lock);
    check(drive, stage, ec);
    if (modesRefused) *modesRefused = !modes;
    return true;
}

bool LayInstallTreeIfMissing(const fs::path& templ, const Drive& drive, const fs::path& installRoot,
                             bool* modesRefused) {
    std::error_code ec;
    if (fs::is_directory(installRoot, ec) || templ.empty() || !fs::is_directory(templ, ec)) return false;
    makeRoot(drive);  // for the lock; LayInstallTree tells whether its mode held
    const RootLock lock(drive);
    if (fs::is_directory(installRoot, ec)) return false;  // laid by the start that went first
    return LayInstallTree(templ, drive, modesRefused);
}

UpgradeReport UpdateInstallTree(const fs::path& templ, const Drive& drive, std::string_view installFolder) {
    std::error_code ec;
    if (templ.empty() || !fs::is_directory(templ, ec)) return {};
    bool modesRefused = false;
    LayInstallTreeIfMissing(templ, drive, drive.hostPath(installFolder), &modesRefused);
    const RootLock lock(drive);
    UpgradeReport report = UpgradeShippedFiles(templ, drive, installFolder);
    report.modesRefused = modesRefused;
    return report;
}

}  // namespace fkt::platform
