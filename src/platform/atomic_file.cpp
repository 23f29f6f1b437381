/*
 * Collects the new content in a dot-named temporary file in the target's folder and puts it in the
 * target's place only on commit. Construction creates the temporary, any number of writes append
 * to it, and one commit ends its use; destruction without a successful commit deletes it, and
 * failures are thrown under the shown name.
 */
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "platform/file_error.h"

namespace fs = std::filesystem;

namespace fkt::platform {
namespace {

// Six random letters and digits, as mkostemp makes them.
std::string randomSuffix() {
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    std::string suffix(6, ' ');
    // The subtracted 1 keeps the string's terminating zero out of the draw.
    for (char& c : suffix) c = kAlphabet[random() % (sizeof kAlphabet - 1)];
    return suffix;
}

void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

AtomicFile::AtomicFile(const fs::path& target, std::string shown, const Drive* drive)
    : target_(target), shown_(std::move(shown)) {
    if (drive) note_.emplace(*drive);
    for (int attempt = 1;; ++attempt) {
        temporary_ = target.parent_path() / ("." + target.filename().string() + "." + randomSuffix());
        if (note_) note_->name(temporary_);
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ >= 0) return;
        // O_EXCL refuses an existing name, so only that error earns a new suffix, up to 100 tries.
        if (errno != EEXIST || attempt == 100) {
            temporary_.clear();
            throw FileError::fromErrno(shown_, errno);
        }
    }
}

AtomicFile::~AtomicFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void AtomicFile::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileError::fromErrno(shown_, errno);
        }
        // A write may be partial: if 4 of 10 bytes went out, the loop goes on with the other 6.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void AtomicFile::commit(const std::optional<ReplaceOnly>& guard) {
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // incomplete content.
    if (::fsync(fd_) != 0) throw FileError::fromErrno(shown_, errno);
    const int closed = ::close(fd_);
    // Reset even when closing failed, so the destructor does not close the descriptor again.
    fd_ = -1;
    if (closed != 0) throw FileError::fromErrno(shown_, errno);
    if (const int error = renameGuarded(temporary_, target_, guard, shown_))
        throw FileError::fromErrno(shown_, error);
    temporary_.clear();
    syncFolder(target_.parent_path());
}

}  // namespace fkt::platform
