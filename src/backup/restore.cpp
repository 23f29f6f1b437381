#include "backup/restore.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <vector>

#include "backup/backup_error.h"
#include "backup/sealed_stream.h"
#include "backup/tree.h"
#include "model/paths.h"
#include "platform/cp1250.h"
#include "platform/drive_lock.h"
#include "platform/file_error.h"
#include "platform/install_tree.h"

namespace fs = std::filesystem;

namespace fkt::backup {
namespace {

const std::string kKelmar = "c:\\kelmar";

[[noreturn]] void fail(const platform::Drive& drive, const fs::path& p, int e) {
    throw platform::FileError::fromErrno(drive.logicalPath(p), e);
}

void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool IsFolder(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool HasMark(const fs::path& tree) {
    struct stat st {};
    return ::lstat((tree / kRestoreMark).c_str(), &st) == 0;
}

// Renames from to to unless to exists; false when it does. ENOENT of from counts as done: another start's
// recovery moved it meanwhile.
bool RenameNoReplace(const platform::Drive& drive, const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST || errno == ENOTEMPTY) return false;
    if (errno == ENOENT && !fs::exists(from)) return true;
    if (errno != EINVAL && errno != ENOSYS) fail(drive, to, errno);
    if (fs::exists(fs::symlink_status(to))) return false;  // no RENAME_NOREPLACE: test, then rename
    if (::rename(from.c_str(), to.c_str()) != 0) fail(drive, to, errno);
    return true;
}

// Moves the former tree at from to c:\kelmar\fkt-regi-DATE (with "-2", "-3", ... when that is taken); returns
// the new folder's logical path.
std::string MoveAside(const platform::Drive& drive, const fs::path& from) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d-%H%M%S", &local);
    const std::string base = std::string(kFormerTreePrefix) + date;
    for (int n = 1;; ++n) {
        const fs::path to = from.parent_path() / (n == 1 ? base : base + "-" + std::to_string(n));
        if (RenameNoReplace(drive, from, to)) return drive.logicalPath(to);
    }
}

void RemoveMark(const platform::Drive& drive, const fs::path& tree) {
    if (::unlink((tree / kRestoreMark).c_str()) != 0 && errno != ENOENT)
        fail(drive, tree / kRestoreMark, errno);
    SyncFolder(tree);
    SyncFolder(tree.parent_path());
}

std::vector<fs::path> StagingFolders(const fs::path& kelmar) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(kelmar, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().starts_with(kStagingPrefix) && IsFolder(it->path()))
            found.push_back(it->path());
    return found;
}

}  // namespace

StagedRestore::StagedRestore(const platform::Drive& drive, const fs::path& backup,
                             const std::optional<std::string>& passphrase, const Progress& progress,
                             const ReadLimits& limits)
    : drive_(drive) {
    const std::string shown = drive.shownPath(backup);
    const int file = ::open(backup.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (file < 0) throw platform::FileError::fromErrno(shown, errno);
    struct FileCloser {
        int fd;
        ~FileCloser() { ::close(fd); }
    } closer{file};
    struct stat st {};
    if (::fstat(file, &st) != 0) throw platform::FileError::fromErrno(shown, errno);
    if (!S_ISREG(st.st_mode))
        throw platform::FileError(shown, S_ISDIR(st.st_mode) ? platform::FileError::Reason::IsAFolder
                                                             : platform::FileError::Reason::NotARegularFile);
    // No folder is made for a file that is no backup or cannot be opened without a passphrase.
    std::string first(kSealedMagic.size(), '\0');
    const ssize_t got = ::pread(file, first.data(), first.size(), 0);
    if (got < 0) throw platform::FileError::fromErrno(shown, errno);
    first.resize(static_cast<std::size_t>(got));
    FormOf(first, passphrase.has_value());

    const fs::path kelmar = drive.hostPath(kKelmar);
    platform::MakePrivateFolders(drive, kelmar);
    std::string pattern = (kelmar / (std::string(kStagingPrefix) + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) fail(drive, kelmar, errno);
    staging_ = pattern;
    try {
        lock_ = ::open(staging_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (lock_ < 0 || ::flock(lock_, LOCK_EX | LOCK_NB) != 0) fail(drive, staging_, errno);
        FdSource source(file, shown);
        const auto size = static_cast<std::uint64_t>(st.st_size);
        const std::function<void()> tick = [&] {
            if (progress) progress(Stage::Checking, source.consumed(), size);
        };
        manifest_ = ReadBackup(source, passphrase, lock_, limits, tick);
    } catch (...) {
        if (lock_ >= 0) ::close(lock_);
        lock_ = -1;
        RemoveTree(staging_);
        throw;
    }
}

StagedRestore::~StagedRestore() {
    if (!committed_) RemoveTree(staging_);
    if (newOwner_ >= 0) ::close(newOwner_);
    if (lock_ >= 0) ::close(lock_);
}

std::string StagedRestore::Commit() {
    const std::string lockName(platform::fileNameOf(platform::DriveLockFile));
    newOwner_ = ::openat(lock_, lockName.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (newOwner_ < 0 || ::flock(newOwner_, LOCK_EX | LOCK_NB) != 0) fail(drive_, staging_ / lockName, errno);
    const int mark =
        ::openat(lock_, std::string(kRestoreMark).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (mark < 0 || ::fsync(mark) != 0) fail(drive_, staging_ / kRestoreMark, errno);
    ::close(mark);
    ::fsync(lock_);

    const fs::path tree = drive_.hostPath(paths::InstallRoot);
    std::string former;
    if (!IsFolder(tree)) {
        if (!RenameNoReplace(drive_, staging_, tree)) fail(drive_, tree, EEXIST);
    } else if (::renameat2(AT_FDCWD, staging_.c_str(), AT_FDCWD, tree.c_str(), RENAME_EXCHANGE) == 0) {
        committed_ = true;  // the restored tree is in place; staging_ holds the former one
        SyncFolder(tree.parent_path());
        former = MoveAside(drive_, staging_);
    } else if (errno == EINVAL || errno == ENOSYS) {
        former = MoveAside(drive_, tree);
        if (!RenameNoReplace(drive_, staging_, tree)) fail(drive_, tree, EEXIST);
    } else {
        fail(drive_, tree, errno);
    }
    committed_ = true;
    RemoveMark(drive_, tree);
    return former;
}

bool TreeHoldsData(const platform::Drive& drive) {
    std::error_code ec;
    for (fs::directory_iterator it(drive.hostPath(paths::InstallRoot), ec), end; !ec && it != end;
         it.increment(ec))
        if (!IsLeftOut(it->path().filename().string())) return true;
    return false;
}

void FinishInterruptedRestore(const platform::Drive& drive) {
    const fs::path kelmar = drive.hostPath(kKelmar);
    if (!IsFolder(kelmar)) return;
    const fs::path tree = drive.hostPath(paths::InstallRoot);
    for (const fs::path& staging : StagingFolders(kelmar)) {
        const int fd = ::open(staging.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {  // a restore at work holds it
            ::close(fd);
            continue;
        }
        const bool whole = HasMark(staging), treeThere = IsFolder(tree),
                   treeMarked = treeThere && HasMark(tree);
        if (whole && !treeThere)
            RenameNoReplace(drive, staging, tree);  // cut between the two renames: the restored tree goes in
        else if (!whole && treeMarked)
            MoveAside(drive, staging);  // the former tree, exchanged out
        else
            RemoveTree(staging);  // never whole, or whole but never exchanged in
        ::close(fd);
    }
    if (IsFolder(tree) && HasMark(tree)) RemoveMark(drive, tree);
}

}  // namespace fkt::backup
