#include "platform/drive_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "platform/file_error.h"

namespace fkt::platform {
namespace {

// Far more than a note; what is longer is no note.
constexpr std::size_t kNoteLimit = 4096;

std::string ReadNoteText(int fd) {
    std::string text(kNoteLimit, '\0');
    ssize_t n = 0;
    do n = ::pread(fd, text.data(), text.size(), 0);
    while (n < 0 && errno == EINTR);
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return text;
}

}  // namespace

// Touches the lock file every kNoteRenewal until it is stopped.
class DriveLock::Renewal {
public:
    explicit Renewal(int fd)
        : thread_([this, fd] {
              std::unique_lock lock(mutex_);
              while (!stop_.wait_for(lock, kNoteRenewal, [this] { return stopping_; }))
                  ::futimens(fd, nullptr);  // a failure (a network drive away for a while) is tried again
          }) {}
    Renewal(const Renewal&) = delete;
    Renewal& operator=(const Renewal&) = delete;
    ~Renewal() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        stop_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::thread thread_;  // last: it starts once the rest is there
};

DriveLock::DriveLock(int fd) : fd_(fd) {
    found_ = ParseNote(ReadNoteText(fd_));
    struct stat st {};
    if (found_ && ::fstat(fd_, &st) == 0) {
        const auto renewed = std::chrono::system_clock::from_time_t(st.st_mtim.tv_sec);
        foundAge_ =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now() - renewed);
    }
}

namespace {

// The descriptor handed on by the program this one was (kInheritedLockVariable), when it is the lock file
// of this drive and holds its lock; -1 otherwise. Taken once, and never inherited further.
int InheritedLock(const struct stat& lockFile) {
    const std::string name(kInheritedLockVariable);
    const char* value = ::getenv(name.c_str());
    if (!value) return -1;
    char* end = nullptr;
    const long fd = std::strtol(value, &end, 10);
    ::unsetenv(name.c_str());
    struct stat st {};
    if (end == value || *end || fd < 0 || fd > INT_MAX || ::fstat(static_cast<int>(fd), &st) != 0 ||
        st.st_dev != lockFile.st_dev || st.st_ino != lockFile.st_ino ||
        ::flock(static_cast<int>(fd), LOCK_EX | LOCK_NB) != 0 ||
        ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC) != 0)
        return -1;
    return static_cast<int>(fd);
}

}  // namespace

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
    if (const int inherited = InheritedLock(st); inherited >= 0) {
        ::close(fd);
        return DriveLock(inherited);
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return DriveLock(fd);
    const int e = errno;
    ::close(fd);
    if (e == EWOULDBLOCK) return std::nullopt;
    throw FileError::fromErrno(DriveLockFile, e);
}

void DriveLock::claim(const OwnerNote& self) {
    renewal_.reset();
    const std::string note = FormatNote(self);
    // Written over the old note before the file is cut to its length, so that a reader never finds the file
    // empty meanwhile; what is left of a longer note stands after the empty line that ends this one.
    if (::pwrite(fd_, note.data(), note.size(), 0) != static_cast<ssize_t>(note.size())) return;
    if (::ftruncate(fd_, static_cast<off_t>(note.size())) != 0) return;
    claimed_ = note;
    renewal_ = std::make_unique<Renewal>(fd_);
}

bool DriveLock::stillClaimed() const {
    return claimed_.empty() || ReadNoteText(fd_).starts_with(claimed_);
}

std::optional<OwnerNote> DriveLock::noteNow() const {
    return ParseNote(ReadNoteText(fd_));
}

DriveLock::DriveLock(DriveLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      found_(std::move(other.found_)),
      foundAge_(other.foundAge_),
      claimed_(std::move(other.claimed_)),
      renewal_(std::move(other.renewal_)) {}

DriveLock& DriveLock::operator=(DriveLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        found_ = std::move(other.found_);
        foundAge_ = other.foundAge_;
        claimed_ = std::move(other.claimed_);
        renewal_ = std::move(other.renewal_);
    }
    return *this;
}

DriveLock::~DriveLock() {
    release();
}

void DriveLock::release() noexcept {
    renewal_.reset();
    if (fd_ < 0) return;
    // Another computer that took the drive over (this one seemed dead to it) keeps its note.
    if (!claimed_.empty() && stillClaimed()) (void)::ftruncate(fd_, 0);
    ::close(std::exchange(fd_, -1));  // closing the last descriptor of the open file releases the lock
    claimed_.clear();
}

}  // namespace fkt::platform
