/*
 * Puts a checked backup in the place of the drive's tree and keeps the former tree beside it under
 * a numbered name. The StagedRestore constructor unpacks into a locked staging folder, Commit
 * swaps that folder with the tree, and the destructor removes it if no swap took place.
 * FinishInterruptedRestore ends what a killed restore left, judging only by the folders it finds,
 * their locks and the mark file. The order of renames, flushes and mark removal in Commit is
 * therefore what the recovery relies on, and the two must be changed together.
 */
#include "backup/restore.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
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

// Flushes a folder's entries to the disk; a failure is the drive's, and is said.
void SyncFolder(const platform::Drive& drive, const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) fail(drive, folder, errno);
    // errno is saved at once, since close may overwrite it.
    const int synced = ::fsync(fd), error = errno;
    ::close(fd);
    if (synced != 0) fail(drive, folder, error);
}

// lstat does not follow links, so a symbolic link to a folder counts as no folder; so does a path
// that cannot be examined.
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
    // With this flag the kernel tests and renames in one step, so nothing that appears at to
    // meanwhile is replaced.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST || errno == ENOTEMPTY) return false;
    if (errno == ENOENT && !fs::exists(from)) return true;
    // These two mean that the file system or the kernel does not know the flag; anything else is a
    // real failure.
    if (errno != EINVAL && errno != ENOSYS) fail(drive, to, errno);
    // symlink_status makes even a link that points nowhere count as existing.
    if (fs::exists(fs::symlink_status(to))) return false;  // no RENAME_NOREPLACE: test, then rename
    if (::rename(from.c_str(), to.c_str()) != 0) fail(drive, to, errno);
    return true;
}

// The sequence number of a set-aside tree's name, "fkt-regi-0012-2024-05-01-123005"; 0 for a name of
// earlier versions, "fkt-regi-2024-05-01-123005", and for any other name.
unsigned SequenceOf(std::string_view name) {
    if (!name.starts_with(kFormerTreePrefix)) return 0;
    name.remove_prefix(kFormerTreePrefix.size());
    unsigned number = 0;
    std::size_t digits = 0;
    for (; digits < name.size() && name[digits] >= '0' && name[digits] <= '9'; ++digits)
        number = number * 10 + unsigned(name[digits] - '0');
    // A year follows the sequence number; in an earlier name the year is the first number.
    const bool numbered = digits == 4 && name.size() > 9 && name[4] == '-' && name[9] == '-';
    // In "0012-2024-05-01-123005" the characters at 4 and 9 are both "-", which gives 12; in
    // "2024-05-01-123005" the one at 9 is the "1" of the day, which gives 0.
    return numbered ? number : 0;
}

// Moves the former tree at from to c:\kelmar\fkt-regi-NNNN-DATE, NNNN one more than any set-aside tree's
// there, so that the names are unique and ordered however the clock was set; returns the new folder's
// logical path.
std::string MoveAside(const platform::Drive& drive, const fs::path& from) {
    unsigned last = 0;
    std::error_code ec;
    for (fs::directory_iterator it(from.parent_path(), ec), end; !ec && it != end; it.increment(ec))
        last = std::max(last, SequenceOf(it->path().filename().string()));
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d-%H%M%S", &local);
    // If the highest number found is 11, the first try is 0012. A name already taken, for instance
    // because the scan above broke off early, only moves n on; no existing folder is replaced.
    for (unsigned n = last + 1;; ++n) {
        char sequence[16];
        std::snprintf(sequence, sizeof sequence, "%04u-", n);
        const fs::path to = from.parent_path() / (std::string(kFormerTreePrefix) + sequence + date);
        if (RenameNoReplace(drive, from, to)) return drive.logicalPath(to);
    }
}

void RemoveMark(const platform::Drive& drive, const fs::path& tree) {
    // A mark that is already gone is no failure, so the step can be repeated.
    if (::unlink((tree / kRestoreMark).c_str()) != 0 && errno != ENOENT)
        fail(drive, tree / kRestoreMark, errno);
    // The first flush makes the mark's removal lasting, the second the renames in the folder
    // above.
    SyncFolder(drive, tree);
    SyncFolder(drive, tree.parent_path());
}

// Collects the paths before anything is done to them, because the recovery renames and removes
// these folders and would otherwise change the listing while reading it.
std::vector<fs::path> StagingFolders(const fs::path& kelmar) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(kelmar, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().starts_with(kStagingPrefix) && IsFolder(it->path()))
            found.push_back(it->path());
    return found;
}

}  // namespace

// Checks what can be checked cheaply first, then makes the staging folder, locks it and lets
// ReadBackup fill it through the locked descriptor. The tree itself is not touched here.
StagedRestore::StagedRestore(const platform::Drive& drive, const fs::path& backup,
                             const std::optional<std::string>& passphrase, const Progress& progress,
                             const ReadLimits& limits)
    : drive_(drive) {
    const std::string shown = drive.shownPath(backup);
    // O_NONBLOCK keeps the open from waiting on a pipe without a writer, and O_NOCTTY keeps a
    // terminal from becoming the controlling one; both are then refused as not regular files.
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
    // pread leaves the file offset at 0, so the reading proper still begins at the first byte.
    const ssize_t got = ::pread(file, first.data(), first.size(), 0);
    if (got < 0) throw platform::FileError::fromErrno(shown, errno);
    first.resize(static_cast<std::size_t>(got));
    FormOf(first, passphrase.has_value());

    const fs::path kelmar = drive.hostPath(kKelmar);
    platform::MakePrivateFolders(drive, kelmar);
    std::string pattern = (kelmar / (std::string(kStagingPrefix) + "XXXXXX")).string();
    // mkdtemp replaces the X characters in pattern itself, so staging_ can be taken only
    // afterwards.
    if (!::mkdtemp(pattern.data())) fail(drive, kelmar, errno);
    staging_ = pattern;
    try {
        lock_ = ::open(staging_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // The lock tells FinishInterruptedRestore in another process that this folder is in use.
        // The kernel drops it when the process dies, which is how a leftover is recognised.
        if (lock_ < 0 || ::flock(lock_, LOCK_EX | LOCK_NB) != 0) fail(drive, staging_, errno);
        FdSource source(file, shown);
        const auto size = static_cast<std::uint64_t>(st.st_size);
        const std::function<void()> tick = [&] {
            if (progress) progress(Stage::Checking, source.consumed(), size);
        };
        manifest_ = ReadBackup(source, passphrase, lock_, limits, tick);
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the folder and the
        // descriptor are cleared away here.
        if (lock_ >= 0) ::close(lock_);
        lock_ = -1;
        RemoveTree(staging_);
        throw;
    }
}

StagedRestore::~StagedRestore() {
    // After the commit staging_ may still name the former tree, if moving it aside failed;
    // removing it then would destroy the user's old data. The lock is released only after the
    // removal, so no recovery starts on a folder half removed.
    if (!committed_) RemoveTree(staging_);
    if (newOwner_ >= 0) ::close(newOwner_);
    if (lock_ >= 0) ::close(lock_);
}

std::string StagedRestore::Commit() {
    const std::string lockName(platform::fileNameOf(platform::DriveLockFile));
    // The drive's lock file is made and locked inside the staged tree. The lock belongs to the
    // open file and follows it through the rename, so the restored tree is already owned when it
    // appears.
    newOwner_ = ::openat(lock_, lockName.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (newOwner_ < 0 || ::flock(newOwner_, LOCK_EX | LOCK_NB) != 0) fail(drive_, staging_ / lockName, errno);
    // O_EXCL makes a mark that is already in the staged tree an error instead of taking it over.
    const int mark =
        ::openat(lock_, std::string(kRestoreMark).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (mark < 0 || ::fsync(mark) != 0) fail(drive_, staging_ / kRestoreMark, errno);
    ::close(mark);
    // Puts the mark's name on the disk before any rename, since the recovery takes a staging
    // folder without it for incomplete.
    if (::fsync(lock_) != 0) fail(drive_, staging_, errno);

    const fs::path tree = drive_.hostPath(paths::InstallRoot);
    std::string former;
    if (!IsFolder(tree)) {
        // Without a former tree there is nothing to set aside and former stays empty. False means
        // that something other than a folder stands at the tree's path.
        if (!RenameNoReplace(drive_, staging_, tree)) fail(drive_, tree, EEXIST);
    } else if (::renameat2(AT_FDCWD, staging_.c_str(), AT_FDCWD, tree.c_str(), RENAME_EXCHANGE) == 0) {
        // Set before anything below can throw, because the destructor would otherwise remove the
        // former tree.
        committed_ = true;  // the restored tree is in place; staging_ holds the former one
        // Names the place of the former data for the message, should the move to the numbered
        // folder fail.
        former = drive_.logicalPath(staging_);
        try {
            SyncFolder(drive_, tree.parent_path());
            former = MoveAside(drive_, staging_);
        } catch (const std::exception& e) {
            Unfinished(former, e);
        }
    } else if (errno == EINVAL || errno == ENOSYS) {
        // Between these two renames no tree is in place; after a kill there, the recovery finds
        // the marked staging folder and moves it in.
        former = MoveAside(drive_, tree);
        if (!RenameNoReplace(drive_, staging_, tree)) fail(drive_, tree, EEXIST);
    } else {
        fail(drive_, tree, errno);
    }
    committed_ = true;
    try {
        // The mark may go only once the former tree has left the staging name: an unmarked staging
        // folder beside an unmarked tree is removed by the recovery as never whole.
        RemoveMark(drive_, tree);
    } catch (const std::exception& e) {
        Unfinished(former, e);
    }
    return former;
}

void StagedRestore::Unfinished(const std::string& former, const std::exception& why) const {
    throw BackupError(BackupError::Kind::Unfinished,
                      hu("A biztonsági mentés a helyére került (") + paths::InstallRoot + ")" +
                          (former.empty() ? std::string() : hu(", a korábbi adatok: ") + former) +
                          hu(". A visszaállítás utolsó lépése nem sikerült (") + why.what() +
                          hu("); az FKT a következő indításkor befejezi."));
}

std::vector<FormerTree> FormerTrees(const platform::Drive& drive) {
    std::vector<FormerTree> trees;
    std::error_code ec;
    for (fs::directory_iterator it(drive.hostPath(kKelmar), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(kFormerTreePrefix) || !IsFolder(it->path())) continue;
        std::string_view date = std::string_view(name).substr(kFormerTreePrefix.size());
        // Drops the four digits and the dash, so that both forms of the name go on with the date.
        if (SequenceOf(name) != 0) date.remove_prefix(5);  // "0012-"
        std::tm local{};
        // "2024-05-01-123005" is 17 characters long; whatever follows is ignored, while a shorter
        // or different text fails in strptime and the folder is skipped.
        const std::string text(date.substr(0, 17));
        const char* rest = ::strptime(text.c_str(), "%Y-%m-%d-%H%M%S", &local);
        if (!rest || *rest != '\0') continue;
        // Leaves it to mktime to find out whether summer time applied on that date.
        local.tm_isdst = -1;
        trees.push_back({it->path(), drive.logicalPath(it->path()), std::mktime(&local)});
    }
    // Sorted by date, not by sequence number, so a clock that was set back shows in the order.
    std::sort(trees.begin(), trees.end(),
              [](const FormerTree& a, const FormerTree& b) { return a.setAside < b.setAside; });
    return trees;
}

void RemoveFormerTrees(const platform::Drive& drive, const std::vector<FormerTree>& trees) {
    for (const FormerTree& tree : trees) {
        RemoveTree(tree.host);
        // Success is judged by whether the folder is gone. The first that remains ends the loop,
        // and the trees after it are not touched.
        if (IsFolder(tree.host))
            throw platform::FileError(drive.logicalPath(tree.host),
                                      platform::FileError::Reason::AccessDenied);
    }
}

std::string RestoreDoneText(const Manifest& manifest, const std::string& former) {
    std::size_t files = 0;
    // Folders are left out of the count: a manifest of "fkt" and one file in it reports 1.
    for (const ManifestEntry& e : manifest.entries) files += e.folder ? 0 : 1;
    return hu("A visszaállítás kész: ") + std::to_string(files) + hu(" fájl a(z) ") + paths::InstallRoot +
           hu(" mappában.") + (former.empty() ? std::string() : hu(" A korábbi adatok: ") + former);
}

// Looks only at the names directly in the tree, so even an empty subfolder counts as data unless
// IsLeftOut names it. A missing or unreadable tree gives false.
bool TreeHoldsData(const platform::Drive& drive) {
    std::error_code ec;
    for (fs::directory_iterator it(drive.hostPath(paths::InstallRoot), ec), end; !ec && it != end;
         it.increment(ec))
        if (!IsLeftOut(it->path().filename().string())) return true;
    return false;
}

// Handles each staging folder under its lock and takes the mark off the tree last, because until
// then the mark shows which staging folder holds the former data.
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
        // Looked up anew for each folder, since an earlier round may have put a tree in place.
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
    // Also covers a kill after the former tree was moved aside, when no staging folder is left and
    // only the mark remains.
    if (IsFolder(tree) && HasMark(tree)) RemoveMark(drive, tree);
}

// Clearing the close-on-exec flag keeps the descriptor, and with it the lock, open across exec;
// the variable carries its number. The exec must come while this object lives, as the destructor
// closes the descriptor.
void StagedRestore::PassLockOnToRestart() const {
    if (!committed_ || newOwner_ < 0) return;
    if (::fcntl(newOwner_, F_SETFD, 0) != 0) return;  // the restart then takes the lock anew
    ::setenv(std::string(platform::kInheritedLockVariable).c_str(), std::to_string(newOwner_).c_str(), 1);
}

}  // namespace fkt::backup
