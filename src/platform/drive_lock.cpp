#include "platform/drive_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/file_error.h"

namespace fkt::platform {

std::optional<DriveLock> DriveLock::tryAcquire(const Drive& drive) {
    const std::string host = drive.hostPath(DriveLockFile).string();
    // Never inherited by a program the owner starts (a browser would keep the drive after the owner ended);
    // never through a link, and a FIFO put there cannot make the start wait.
    constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    int fd = ::open(host.c_str(), O_RDWR | O_CREAT | kFlags, 0600);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        // A read-only drive: the lock file made by an earlier start is enough to lock.
        const int denied = errno;
        fd = ::open(host.c_str(), O_RDONLY | kFlags);
        if (fd < 0) throw FileError::fromErrno(DriveLockFile, errno == ENOENT ? denied : errno);
    }
    if (fd < 0) throw FileError::fromErrno(DriveLockFile, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw FileError(DriveLockFile, FileError::Reason::NotARegularFile);
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return DriveLock(fd);
    const int e = errno;
    ::close(fd);
    if (e == EWOULDBLOCK) return std::nullopt;
    throw FileError::fromErrno(DriveLockFile, e);
}

DriveLock::DriveLock(DriveLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

DriveLock& DriveLock::operator=(DriveLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

DriveLock::~DriveLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the last descriptor of the open file releases the lock
}

}  // namespace fkt::platform
