#include "marking/answer_set.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/file_error.h"
#include "platform/text_file.h"

namespace fs = std::filesystem;

namespace fkt {
namespace {

using platform::FileError;

struct Folders {
    fs::path work, staging, retired;
};

Folders FoldersOf(const platform::Drive& drive) {
    return {drive.hostPath(paths::WorkFolder), drive.hostPath(AnswerStagingFolder),
            drive.hostPath(AnswerRetiredFolder)};
}

[[noreturn]] void fail(const std::string& logical, int e) {
    throw FileError::fromErrno(logical, e);
}

bool present(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// "1.val" .. "24.val", letter case aside: the names the set replaces.
bool IsAnswerName(const std::string& name) {
    for (int n = 1; n <= kPictureCount; ++n) {
        const std::string wanted = std::to_string(n) + ".val";
        if (name.size() != wanted.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i)
            same = (name[i] >= 'A' && name[i] <= 'Z' ? name[i] - 'A' + 'a' : name[i]) == wanted[i];
        if (same) return true;
    }
    return false;
}

void syncPath(const fs::path& p) {
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Writes a new file and leaves it open, so that all 24 are flushed together once written.
int writeNewFile(const fs::path& host, const std::string& bytes, mode_t mode) {
    const int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) fail(AnswerStagingFolder, errno);
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const ssize_t n = ::write(fd, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int e = errno;
            ::close(fd);
            fail(AnswerStagingFolder, e);
        }
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    return fd;
}

// The permission bits of an existing file, else those of a new private file.
mode_t modeOf(const fs::path& p, mode_t otherwise) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : otherwise;
}

// Every entry of the folder that holds an old set goes back into the WorkFolder unless the WorkFolder has
// one of that name (the answer files and what was linked over); then the folder is removed.
void Retire(const fs::path& old, const fs::path& work, const std::string& logical) {
    ::fchmodat(AT_FDCWD, old.c_str(), 0700,
               AT_SYMLINK_NOFOLLOW);  // listable, whatever made it (a link stays)
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(old, ec)) {
        const fs::path name = entry.path().filename();
        if (!IsAnswerName(name.string()) && !present(work / name))
            if (::rename(entry.path().c_str(), (work / name).c_str()) != 0) fail(logical, errno);
    }
    fs::remove_all(old, ec);
    if (ec) fail(logical, ec.value());
}

}  // namespace

std::optional<FileError> ReplaceAnswers(const platform::Drive& drive, const Answers& answers) {
    RecoverAnswers(drive);
    const Folders f = FoldersOf(drive);
    std::error_code ec;
    if (!fs::is_directory(f.work, ec)) throw FileError(paths::WorkFolder, FileError::Reason::NotFound);
    // 0700 whatever the WorkFolder's mode: one of 0000 made a staging folder that nobody could list or
    // remove.
    if (::mkdir(f.staging.c_str(), 0700) != 0) fail(AnswerStagingFolder, errno);
    bool exchanged = false;
    try {
        // The whole set reaches the disk before the switch. Written first and flushed after, the file
        // system commits them together rather than one commit a file.
        std::array<int, kPictureCount> fds;
        fds.fill(-1);
        int error = 0;
        try {
            for (int n = 1; n <= kPictureCount; ++n)
                fds[n - 1] = writeNewFile(f.staging / (std::to_string(n) + ".val"),
                                          platform::joinLines(answers[n - 1]),
                                          modeOf(drive.hostPath(paths::AnswerFile(n)), 0600));
        } catch (...) {
            for (int fd : fds)
                if (fd >= 0) ::close(fd);
            throw;
        }
        for (int fd : fds)
            if ((::fsync(fd) != 0 || ::close(fd) != 0) && !error) error = errno;
        if (error) fail(AnswerStagingFolder, error);
        // Whatever else the WorkFolder holds is carried over, so that the switch takes nothing of it away.
        for (const auto& entry : fs::directory_iterator(f.work, ec)) {
            const fs::path name = entry.path().filename();
            if (IsAnswerName(name.string()) || !entry.is_regular_file(ec)) continue;
            if (::link(entry.path().c_str(), (f.staging / name).c_str()) != 0 &&
                !fs::copy_file(entry.path(), f.staging / name, ec))
                fail(paths::WorkFolder, ec.value());
        }
        if (ec) fail(paths::WorkFolder, ec.value());
        syncPath(f.staging);
        if (::renameat2(AT_FDCWD, f.staging.c_str(), AT_FDCWD, f.work.c_str(), RENAME_EXCHANGE) == 0) {
            exchanged = true;
        } else if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP) {
            // A file system without the exchange: two renames, in the order RecoverAnswers knows.
            if (::rename(f.work.c_str(), f.retired.c_str()) != 0) fail(paths::WorkFolder, errno);
            if (::rename(f.staging.c_str(), f.work.c_str()) != 0) {
                const int e = errno;
                ::rename(f.retired.c_str(), f.work.c_str());
                fail(paths::WorkFolder, e);
            }
        } else {
            fail(paths::WorkFolder, errno);
        }
    } catch (...) {
        fs::remove_all(f.staging, ec);
        throw;
    }
    syncPath(f.work.parent_path());
    // The new set is in place: what fails from here on is the removal of the old one, which RecoverAnswers
    // does again at the next switch or start. It must not end the command that switched, which still has
    // the rest of the examination to put beside the answers.
    try {
        if (exchanged)
            Retire(f.staging, f.work, AnswerStagingFolder);
        else
            Retire(f.retired, f.work, AnswerRetiredFolder);
    } catch (const FileError& e) {
        return e;
    }
    return std::nullopt;
}

void RecoverAnswers(const platform::Drive& drive) {
    const Folders f = FoldersOf(drive);
    if (present(f.retired)) {
        // Cut between the two renames: the staging folder holds the complete new set.
        if (!present(f.work) && present(f.staging) && ::rename(f.staging.c_str(), f.work.c_str()) != 0)
            fail(paths::WorkFolder, errno);
        if (present(f.work)) Retire(f.retired, f.work, AnswerRetiredFolder);
    }
    // Before the exchange the staging folder holds a new set, after it the old one: the WorkFolder is whole
    // either way, and the staging folder goes.
    if (present(f.staging) && present(f.work)) Retire(f.staging, f.work, AnswerStagingFolder);
}

}  // namespace fkt
