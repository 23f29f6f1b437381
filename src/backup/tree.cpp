/*
 * Decides which paths stay out of a backup, turns entry paths into those shown in messages, and
 * opens or removes parts of the tree on disk. The functions share no state and need no order of
 * calls.
 */
#include "backup/tree.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>

#include "backup/manifest.h"
#include "model/paths.h"
#include "platform/cp1250.h"
#include "platform/drive_lock.h"
#include "platform/text_file.h"

namespace fs = std::filesystem;

namespace fkt::backup {

// The listed names must match the whole relative path, so "index" stays out but "help/index" does
// not; temporary names are judged by the last component, in whatever folder.
bool IsLeftOut(std::string_view relative) {
    static const std::array<std::string_view, 7> kTopLevel = {"index",
                                                              "aktualis.uj",
                                                              "aktualis.regi",
                                                              "aktualis.jr1.uj",
                                                              "aktualis.jr2.uj",
                                                              kRestoreMark,
                                                              platform::fileNameOf(platform::DriveLockFile)};
    for (const std::string_view name : kTopLevel)
        if (relative == name) return true;
    const std::size_t slash = relative.rfind('/');
    return platform::isTemporaryFileName(slash == std::string_view::npos ? relative
                                                                         : relative.substr(slash + 1));
}

std::string LogicalOfEntry(std::string_view entryPath) {
    std::string logical = paths::InstallRoot;
    // The tree's own entry has nothing after kTreeName and gives the bare root; otherwise the name
    // and its slash are cut off.
    if (entryPath.size() > kTreeName.size()) {
        std::string rest(entryPath.substr(kTreeName.size() + 1));
        for (char& c : rest)
            if (c == '/') c = '\\';
        logical += platform::utf8ToCp1250(rest);
    }
    return logical;
}

int OpenBelow(int folder, std::string_view relative, int flags, int mode) {
    // A duplicate, so the loop can close each folder it leaves while the caller's stays open. The
    // caller owns the returned descriptor.
    int at = ::dup(folder);
    if (at < 0) return -1;
    while (!relative.empty()) {
        const std::size_t slash = relative.find('/');
        const std::string part(relative.substr(0, slash));
        const bool last = slash == std::string_view::npos;
        const int next = last ? ::openat(at, part.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode)
                              : ::openat(at, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // Saved because close() may overwrite errno.
        const int error = errno;
        ::close(at);
        if (next < 0) {
            errno = error;
            return -1;
        }
        at = next;
        relative = last ? std::string_view() : relative.substr(slash + 1);
    }
    return at;
}

void RemoveTree(const fs::path& path) {
    std::error_code ec;
    // Has to precede the iterator, which could not list a folder without read permission.
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add | fs::perm_options::nofollow, ec);
    for (fs::recursive_directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code entry;
        // Runs before increment() descends into the folder. is_directory() follows links, hence
        // the second test; the separate error code lets the walk go on after a failure here.
        if (it->is_directory(entry) && !it->is_symlink(entry))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, entry);
    }
    fs::remove_all(path, ec);
}

}  // namespace fkt::backup
