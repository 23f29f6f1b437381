#include "platform/leftovers.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/text_file.h"

namespace fs = std::filesystem;

namespace fkt::platform {
namespace {

// prefix and six letters or digits, as mkostemp and mkdtemp make them.
bool HasNameOf(std::string_view name, std::string_view prefix) {
    return name.size() == prefix.size() + 6 && name.starts_with(prefix) &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
           });
}

// Whether a process at work still holds the lock on fd's file.
bool InUse(int fd) {
    return ::flock(fd, LOCK_EX | LOCK_NB) != 0;
}

// Removes the note and the temporary file it names, when that is still there as a regular file of this
// user with the name of writeFile's pattern. Whether a file was removed.
bool RemoveNoted(const fs::path& note) {
    const int fd = ::open(note.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    bool removed = false;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && !InUse(fd)) {
        char buffer[4096];
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
        const std::string_view text(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
        if (text.ends_with('\n')) {  // a whole note
            const fs::path temporary(std::string(text.substr(0, text.size() - 1)));
            struct stat t {};
            removed = isTemporaryFileName(temporary.filename().string()) &&
                      ::lstat(temporary.c_str(), &t) == 0 && S_ISREG(t.st_mode) && t.st_uid == ::geteuid() &&
                      ::unlink(temporary.c_str()) == 0;
        }
        ::unlink(note.c_str());
    }
    ::close(fd);
    return removed;
}

bool RemoveLayingFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    std::error_code ec;
    const bool removed = !InUse(fd) && fs::remove_all(folder, ec) > 0 && !ec;
    ::close(fd);
    return removed;
}

}  // namespace

SaveNote::SaveNote(const Drive& drive) {
    std::string pattern = (drive.root() / (std::string(kSaveNotePrefix) + "XXXXXX")).string();
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return;
    if (::flock(fd, LOCK_EX) != 0) {
        ::unlink(pattern.c_str());
        ::close(fd);
        return;
    }
    fd_ = fd;
    path_ = std::move(pattern);
}

SaveNote::~SaveNote() {
    if (fd_ < 0) return;
    ::unlink(path_.c_str());  // while still locked, so that no sweep takes it for a leftover
    ::close(fd_);
}

void SaveNote::name(const fs::path& temporary) {
    if (fd_ < 0) return;
    // Every name of one save has the same length (the folder, the name and six characters), so a whole
    // line replaces the last one.
    const std::string line = temporary.string() + "\n";
    if (::pwrite(fd_, line.data(), line.size(), 0) == static_cast<ssize_t>(line.size())) return;
    ::unlink(path_.c_str());  // half a line could name another file
    ::close(std::exchange(fd_, -1));
}

int removeLeftovers(const Drive& drive, std::string_view installFolder) {
    std::vector<fs::path> notes, layings;
    std::error_code ec;
    for (fs::directory_iterator it(drive.root(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (HasNameOf(name, kSaveNotePrefix)) notes.push_back(it->path());
        if (HasNameOf(name, kLayingFolderPrefix)) layings.push_back(it->path());
    }
    int removed = 0;
    for (const fs::path& note : notes) removed += RemoveNoted(note);
    for (const fs::path& folder : layings) removed += RemoveLayingFolder(folder);
    const fs::path mark = drive.root() / kLegacySweepMark;
    if (!fs::exists(mark, ec)) {
        removed += removeStaleTemporaryFiles(drive, installFolder);
        // Best effort: without the mark the next start sweeps again.
        const int fd = ::open(mark.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) ::close(fd);
    }
    return removed;
}

}  // namespace fkt::platform
