#include "platform/leftovers.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/cp1250.h"
#include "platform/file_error.h"
#include "platform/install_tree.h"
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

// A folder of installFolder named kSetAsideFolderPrefix and today's date, with "-2", "-3"… when that is
// taken; made (0700). Its logical path ending in "\", or empty when none can be made.
std::string MakeSetAsideFolder(const Drive& drive, std::string_view installFolder) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char date[16] = "";
    if (::localtime_r(&now, &local)) std::strftime(date, sizeof date, "%Y-%m-%d", &local);
    for (int n = 1; n < 100; ++n) {
        std::string logical = std::string(installFolder) + std::string(kSetAsideFolderPrefix) + date +
                              (n == 1 ? "" : "-" + std::to_string(n)) + "\\";
        if (::mkdir(drive.hostPath(logical).c_str(), 0700) == 0) return logical;
        if (errno != EEXIST) return {};
    }
    return {};
}

// The sweep for versions without notes: every file of writeFile's temporary pattern under installFolder
// (symbolic links not followed) is moved into one set-aside folder, keeping the folders it was in.
void SetAsideOldTemporaryFiles(const Drive& drive, std::string_view installFolder, Leftovers& done) {
    const fs::path root = drive.hostPath(installFolder);
    std::vector<fs::path> found;  // listed first: the set-aside folder is made inside the tree listed
    std::error_code ec;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
    for (const fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
        std::error_code entryError;
        if (it->is_symlink(entryError) || !it->is_regular_file(entryError)) continue;
        if (isTemporaryFileName(it->path().filename().string())) found.push_back(it->path());
    }
    if (found.empty()) return;
    done.folder = MakeSetAsideFolder(drive, installFolder);
    if (done.folder.empty()) return;  // nothing moved, nothing removed: the next start tries again
    const fs::path into = drive.hostPath(done.folder);
    for (const fs::path& file : found) {
        const fs::path target =
            into / fs::relative(file.parent_path(), root, ec) / file.filename().string().substr(1);
        try {
            MakePrivateFolders(drive, target.parent_path());
        } catch (const FileError&) {
            continue;  // stays where it is
        }
        if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            ++done.setAside;
    }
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

Leftovers removeLeftovers(const Drive& drive, std::string_view installFolder) {
    std::vector<fs::path> notes, layings;
    std::error_code ec;
    for (fs::directory_iterator it(drive.root(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (HasNameOf(name, kSaveNotePrefix)) notes.push_back(it->path());
        if (HasNameOf(name, kLayingFolderPrefix)) layings.push_back(it->path());
    }
    Leftovers done;
    for (const fs::path& note : notes) done.removed += RemoveNoted(note);
    for (const fs::path& folder : layings) done.removed += RemoveLayingFolder(folder);
    const fs::path mark = drive.root() / kLegacySweepMark;
    if (!fs::exists(mark, ec)) {
        SetAsideOldTemporaryFiles(drive, installFolder, done);
        // Best effort: without the mark the next start sweeps again.
        const int fd = ::open(mark.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) ::close(fd);
    }
    return done;
}

std::string SetAsideMessage(const Leftovers& leftovers) {
    if (leftovers.setAside == 0) return {};
    return hu("Az FKT korábbi változatai egy félbeszakadt mentés ideiglenes fájlját a mappákban hagyhatták. "
              "Az "
              "FKT ") +
           std::to_string(leftovers.setAside) +
           hu(" ilyen nevű fájlt talált, amelyről nem tudható, hogy az Öné-e; nem törölte őket, hanem az "
              "eredeti mappáikkal együtt ide tette:\n") +
           leftovers.folder + hu("\nNézze át őket; ami nem kell, törölhető.");
}

}  // namespace fkt::platform
